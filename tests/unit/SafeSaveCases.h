#pragma once

// Tables of the safe save whose rows are partly for every system (SafeSaveTest.cpp, where the
// tests are) and partly for POSIX alone (posix/SafeSavePosixTest.cpp): each file instantiates
// its own rows over the same test.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "TempDir.h"

namespace testing_support {

// Something at or before the path that a save cannot replace; the save fails with `error` and
// changes nothing.
struct RefusalCase {
  const char* name;
  std::function<void(const TempDir&)> setup;  // puts it there, in a fresh folder
  std::string path;                           // what is saved, in that folder
  int error;
};

inline void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class SaveRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// What another user of a shared folder may have put at the name of the report, which is saved
// only over a plain file of the user's own: replaced or refused, and never written through.
struct OwnFileCase {
  const char* name;
  // Puts it at dir / "Report.htm", beside dir / "victim", a file of someone else's.
  std::function<void(const TempDir& dir)> plant;
  bool replaced;
};

inline void PrintTo(const OwnFileCase& c, std::ostream* out) { *out << c.name; }

class OwnFileOnlyTest : public ::testing::TestWithParam<OwnFileCase> {};

// A row's name as the test's.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace testing_support
