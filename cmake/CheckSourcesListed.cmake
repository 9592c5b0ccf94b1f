cmake_minimum_required(VERSION 3.25)
# cmake -DROOT=<source dir> -DLISTED=<build dir>/listed_sources.txt -DPART=windows|others
#       -P CheckSourcesListed.cmake
#
# Fails when a .cpp file of the repository is in no target's source list (see
# ListedSources.cmake). Adding a file means naming it in its folder's CMakeLists.txt.
# The Windows build checks the Windows folders' files (win32/, windows/ and wine/ anywhere in
# the tree); every other build checks all the rest.
file(STRINGS ${LISTED} listed)
file(GLOB_RECURSE present ${ROOT}/src/*.cpp ${ROOT}/tests/*.cpp ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.cpp
     ${ROOT}/tools/*.cpp ${ROOT}/packaging/*.cpp)
set(windows_folders "/(win32|windows|wine)/")
if(PART STREQUAL "windows")
  list(FILTER present INCLUDE REGEX "${windows_folders}")
elseif(PART STREQUAL "others")
  list(FILTER present EXCLUDE REGEX "${windows_folders}")
else()
  message(FATAL_ERROR "PART must be windows or others, not '${PART}'")
endif()
set(missing)
foreach(file ${present})
  if(NOT file IN_LIST listed)
    file(RELATIVE_PATH name ${ROOT} ${file})
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "These sources are in no target's list; name each in its folder's CMakeLists.txt:\n  ${text}")
endif()
list(LENGTH present count)
if(count EQUAL 0)
  message(FATAL_ERROR "No .cpp file found under ${ROOT}: is ROOT the source folder?")
endif()
message(STATUS "All ${count} .cpp files of this build's part of the tree are built.")
