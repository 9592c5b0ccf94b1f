// The words a failed save of diet.dat gives for its cause: each errno a save meets in practice
// has its own plain sentence and something to do; any other says what the system said.

#include "storage/format/SaveFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace {

struct Case {
  const char* name;
  int cause;
  const char* why;
  bool hasWhat;
};

// The case's name stands in the test's name, as CTest lists it, in place of the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SaveFailureTest : public ::testing::TestWithParam<Case> {};

TEST_P(SaveFailureTest, SaysWhyInPlainWords) {
  const Case& c = GetParam();
  const storage::SaveFailureText text = storage::DescribeSaveFailure(c.cause);
  EXPECT_EQ(text.why, c.why);
  EXPECT_EQ(!text.what.empty(), c.hasWhat) << text.what;
  if (c.hasWhat) {
    EXPECT_EQ(text.what.back(), '.') << "a whole sentence: " << text.what;
  }
}

const Case kCases[] = {
    Case{"ReadOnlyFolder", EACCES, "it or its folder is read-only, or you may not write there.", true},
    Case{"NotPermitted", EPERM, "it or its folder is read-only, or you may not write there.", true},
    Case{"ReadOnlyDisk", EROFS, "the disk that holds it is read-only.", true},
    Case{"DiskFull", ENOSPC, "the disk is full.", true},
#ifdef EDQUOT
    Case{"QuotaUsedUp", EDQUOT, "your share of the disk (its quota) is used up.", true},
#endif
    Case{"FileSizeLimit", EFBIG, "the file would be larger than a file size limit allows.", true},
    Case{"OutOfMemory", ENOMEM, "there was not enough memory.", true},
    Case{"LogIsAFolder", EISDIR, "it is a folder, not a file.", true},
    Case{"LogIsADevice", EINVAL, "it is not an ordinary file (a device or a pipe, say).", true},
    Case{"NotReadAtStart", storage::kLogNotReadAtStart,
         "it could not be read when the program started, so it was not overwritten.", true},
    Case{"FolderGone", ENOENT, "its folder is no longer there.", true},
    Case{"DiskError", EIO, "the disk reported an error.", true},
    Case{"TooManyFiles", EMFILE, "too many files are open.", true},
    Case{"NoReason", 0, "the system gave no reason.", false},
};

INSTANTIATE_TEST_SUITE_P(Causes, SaveFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SaveFailureOtherCauses, SayWhatTheSystemSaid) {
  const storage::SaveFailureText text = storage::DescribeSaveFailure(EXDEV);
  EXPECT_EQ(text.why, std::string("the system reported: ") + std::strerror(EXDEV) + ".");
  EXPECT_TRUE(text.what.empty());
}

}  // namespace
