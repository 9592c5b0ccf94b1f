# Run by `cmake --install` (and by cpack): writes the menu entry with the launcher's absolute
# path for the prefix installed to, so that the menu works whether or not that prefix's bin/ is
# on the desktop's PATH (~/.local/bin is not until the next login). Expects GIRTH_DESKTOP_SOURCE,
# GIRTH_DESKTOP_NAME, GIRTH_BINDIR, GIRTH_DATADIR and GIRTH_STAGING to be set before it.

set(launcher "${GIRTH_BINDIR}/girthminder-desktop")
if(NOT IS_ABSOLUTE "${launcher}")
  set(launcher "${CMAKE_INSTALL_PREFIX}/${launcher}")
endif()
# A path with a character the Exec key reserves goes in double quotes, with ", `, $ and \
# escaped; % is doubled; every \ is doubled once more, as the key's value is itself a string.
set(command "${launcher}")
if(command MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" command "${command}")
  set(command "\"${command}\"")
endif()
string(REPLACE "%" "%%" command "${command}")
string(REPLACE "\\" "\\\\" command "${command}")

file(READ "${GIRTH_DESKTOP_SOURCE}" entry)
string(REGEX MATCH "\nExec=[^\n]*" exec_line "${entry}")
string(REPLACE "${exec_line}" "\nExec=${command}" entry "${entry}")
file(WRITE "${GIRTH_STAGING}/${GIRTH_DESKTOP_NAME}" "${entry}")

set(applications "${GIRTH_DATADIR}/applications")
if(NOT IS_ABSOLUTE "${applications}")
  set(applications "${CMAKE_INSTALL_PREFIX}/${applications}")
endif()
file(INSTALL "${GIRTH_STAGING}/${GIRTH_DESKTOP_NAME}" DESTINATION "${applications}")
