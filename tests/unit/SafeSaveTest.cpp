// The safe save on every system: the bytes it writes, what it refuses to replace, and the
// report's save that replaces only a plain file of the user's own. Its failures are one table in
// FileFaultsTest.cpp; what only POSIX has (modes, owners, links, a file size limit) is in
// posix/SafeSavePosixTest.cpp, with more rows of the tables below.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "FileBytes.h"
#include "SafeSaveCases.h"
#include "TempDir.h"
#include "platform/files/SaveRefusals.h"
#include "platform/files/TextFile.h"

namespace {

using platform::SaveTextFile;
using testing_support::CaseName;
using testing_support::ListDir;
using testing_support::OwnFileCase;
using testing_support::OwnFileOnlyTest;
using testing_support::ReadBytes;
using testing_support::RefusalCase;
using testing_support::SaveRefusalTest;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(SafeSaveTest, WritesTextModeBytesAndReplacesWholly) {
  TempDir dir;
  const std::string path = dir / "diet.dat";
  ASSERT_TRUE(SaveTextFile(path, "CREATOR=X\nDATE=A\n"));
  EXPECT_EQ(ReadBytes(path), "CREATOR=X\r\nDATE=A\r\n");

  // Each save replaces the whole file: nothing of a longer old text stays behind.
  const std::pair<std::string_view, std::string_view> saves[] = {
      {"x\n", "x\r\n"},
      {"no line end", "no line end"},
      {"lone\rCR\n\n", "lone\rCR\r\n\r\n"},
      {"", ""},
  };
  for (const auto& [text, bytes] : saves) {
    EXPECT_TRUE(SaveTextFile(path, text));
    EXPECT_EQ(ReadBytes(path), bytes);
  }
  EXPECT_EQ(ListDir(dir.path()), std::set<std::string>{"diet.dat"}) << "a temporary file stayed";
}

TEST_P(SaveRefusalTest, ChangesNothing) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  c.setup(dir);
  const auto before = ListDir(dir.path());
  errno = 0;
  EXPECT_FALSE(SaveTextFile(dir / c.path, "DATE=new\n"));
  EXPECT_EQ(errno, c.error) << std::strerror(errno);
  EXPECT_EQ(ListDir(dir.path()), before);
  if (std::filesystem::is_directory(dir / "sub")) {
    EXPECT_TRUE(ListDir(dir / "sub").empty());
  }
}

const RefusalCase kRefusals[] = {
    {"ADirectoryNamedLikeTheFile",
     [](const TempDir& d) { ASSERT_TRUE(std::filesystem::create_directory(d / "diet.dat")); }, "diet.dat", EISDIR},
    {"AFolderThatDoesNotExist", [](const TempDir&) {}, "missing/diet.dat", ENOENT},
};

INSTANTIATE_TEST_SUITE_P(Anywhere, SaveRefusalTest, ::testing::ValuesIn(kRefusals), CaseName<RefusalCase>);

// A save asked to replace only a plain file of the user's own (the report's) never writes
// through what another user of a shared folder put at its name.
TEST_P(OwnFileOnlyTest, IsReplacedOrRefusedAndNothingIsWrittenThrough) {
  const OwnFileCase& c = GetParam();
  TempDir dir;
  const std::string victim = dir / "victim";
  const std::string target = dir / "Report.htm";
  ASSERT_TRUE(WriteBytes(victim, "the victim's"));
  c.plant(dir);
  platform::SaveOptions options;
  options.ownFileOnly = true;
  options.encodeTextMode = true;
  errno = 0;
  const bool saved = platform::SaveFile(
      target, [](const platform::ByteWriter& write) { return write("report\n"); }, options);
  const int error = errno;
  EXPECT_EQ(saved, c.replaced);
  EXPECT_EQ(ReadBytes(victim), "the victim's");
  EXPECT_FALSE(std::filesystem::exists(dir / "nothing")) << "a dangling link's target was made";
  if (c.replaced) {
    EXPECT_EQ(ReadBytes(target), "report\r\n");
  } else {
    EXPECT_EQ(error, platform::kErrorNotOwnFile);
    EXPECT_NE(ReadBytes(target), std::optional<std::string>("report\r\n"));
  }
}

const OwnFileCase kOwnFiles[] = {
    {"AHardLinkOfAnotherFile",
     [](const TempDir& d) { std::filesystem::create_hard_link(d / "victim", d / "Report.htm"); }, false},
    {"APlainFileOfTheUsersOwn", [](const TempDir& d) { ASSERT_TRUE(WriteBytes(d / "Report.htm", "mine")); }, true},
    {"NoFileYet", [](const TempDir&) {}, true},
};

INSTANTIATE_TEST_SUITE_P(Anywhere, OwnFileOnlyTest, ::testing::ValuesIn(kOwnFiles), CaseName<OwnFileCase>);

}  // namespace
