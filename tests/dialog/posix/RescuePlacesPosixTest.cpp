// Where a failed save's rescue file goes when the program's data folder cannot take it: the
// places are tried in order ($XDG_DATA_HOME/girthminder when absolute, ~/.local/share/girthminder
// from $HOME and from the password database, then the temporary folder) until one holds the
// entries.

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "DialogFixture.h"
#include "platform/files/Backups.h"
#include "platform/files/FileFaults.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const MeasurementEntry kAdded = {"2006-03-05", "80.4", "101", "40", "34", "58", "93"};
const std::string kSaved =
    "CREATOR=GIRTHMINDER 1.0\r\nDATE=2006-03-05\r\nWEIGHT=80.4\r\nCHEST=101\r\nNECK=40\r\nARM=34\r\nLEG=58\r\n"
    "WAIST=93\r\n";

// An environment variable set (or unset) for one test, and given back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    Set(value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { Set(m_old); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(m_name, value->c_str(), 1);
    else
      unsetenv(m_name);
  }
  const char* m_name;
  std::optional<std::string> m_old;
};

// The data folder that the password database gives this user.
fs::path PasswordDataFolder() {
  const passwd* user = getpwuid(geteuid());
  return user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) / ".local/share/girthminder" : fs::path();
}

// Whether this user may make the password database's data folder (not so for an ordinary user
// whose home is /nonexistent).
bool PasswordHomeWritable() {
  const fs::path data = PasswordDataFolder();
  return !data.empty() && access(data.parent_path().parent_path().parent_path().c_str(), W_OK) == 0;
}

class RescuePlacesPosixTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_places = Dir().parent_path() / ("places-" + Dir().filename().string());
    fs::create_directories(m_places / "tmp");
    fs::create_directories(m_places / "home");
    fs::create_directories(m_places / "log");
    fs::current_path(m_places / "log");
  }
  void TearDown() override {
    platform::SetFileFaultHook({});
    DialogTest::TearDown();
    std::error_code ignored;
    fs::remove_all(m_places, ignored);
  }

  // Every write fails with ENOSPC until `count` have failed: the save's one write, then the first
  // write in each place of the rescue, as on a disk that is full.
  static void FillDisk(int count) {
    platform::SetFileFaultHook([count, failed = 0](platform::FileOp op) mutable {
      if (op != platform::FileOp::Write || failed >= count) return 0;
      ++failed;
      return ENOSPC;
    });
  }

  // The save fails, the rescue file is named in the second box and holds the entry; gives its path.
  fs::path ExpectRescued(const std::string& why) {
    fs::path rescue = ExpectSaveFailedAndRescued(why);
    EXPECT_EQ(ReadFileBytes(rescue), kSaved);
    return rescue;
  }

  fs::path m_places;  // a home folder, a temporary folder and the log's folder of the test
};

TEST_F(RescuePlacesPosixTest, EachPlaceThatFailsGivesWayToTheNext) {
  const fs::path home = m_places / "home";
  const fs::path homeData = home / ".local/share/girthminder";
  const fs::path tmp = m_places / "tmp";
  const fs::path aFile = m_places / "a-file";
  WriteFileBytes(aFile, "not a folder");
  // The password database's home serves when HOME does not; where this user may not write
  // there (an ordinary user whose home is /nonexistent), the temporary folder takes it.
  const fs::path passwordData = PasswordDataFolder();
  const bool passwordHomeWritable = PasswordHomeWritable();

  struct Case {
    const char* name;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    bool logFolderIsTheDataFolder;  // started from the menu: diet.dat is in the data folder
    int fullWrites;                 // writes that fail with ENOSPC; 0: diet.dat is a folder
    const char* why;
    fs::path folder;  // where the rescue file is expected
  };
  // diet.dat a folder from the start: it cannot be read, so the save does not replace it.
  const char* const kNotRead = "it could not be read when the program started, so it was not overwritten.";
  const fs::path passwordOrTmp = passwordHomeWritable ? passwordData : tmp;
  // The folders under the real home that the cases may make, taken away again when empty.
  std::vector<fs::path> made;
  for (fs::path folder = passwordData; !passwordData.empty() && !fs::exists(folder); folder = folder.parent_path()) {
    made.push_back(folder);
  }
  struct RemoveMade {
    const std::vector<fs::path>& folders;
    ~RemoveMade() {
      std::error_code ignored;
      for (const fs::path& folder : folders) fs::remove(folder, ignored);  // only when empty
    }
  } removeMade{made};
  // With every data folder full, the rescue's writes that fail: the save's, then one in each
  // data folder that can be made.
  const int everyFolderFull = 1 + 2 + (passwordHomeWritable ? 1 : 0);
  const Case cases[] = {
      {"menu start with the data folder on a full disk", (m_places / "data").string(), home.string(), true, 2,
       "the disk is full.", homeData},
      {"every data folder on a full disk", (m_places / "data").string(), home.string(), false, everyFolderFull,
       "the disk is full.", tmp},
      {"XDG_DATA_HOME naming a file", aFile.string(), home.string(), false, 0, kNotRead, homeData},
      {"HOME unset", std::nullopt, std::nullopt, false, 0, kNotRead, passwordOrTmp},
      {"relative XDG_DATA_HOME and no HOME", std::string("relative/data"), std::nullopt, false, 0, kNotRead,
       passwordOrTmp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    const ScopedVariable homeVariable("HOME", c.home);
    const ScopedVariable tmpVariable("TMPDIR", tmp.string());
    const fs::path logFolder = c.logFolderIsTheDataFolder ? m_places / "data/girthminder" : m_places / "log";
    fs::create_directories(logFolder);
    fs::current_path(logFolder);
    if (c.fullWrites == 0) fs::create_directory("diet.dat");
    m_boxes.clear();
    OpenMain();
    AddEntry(kAdded);
    if (c.fullWrites > 0) FillDisk(c.fullWrites);
    CloseMain();
    platform::SetFileFaultHook({});

    const fs::path rescue = ExpectRescued(c.why);
    EXPECT_EQ(rescue.parent_path(), c.folder);
    if (c.folder == tmp) {
      EXPECT_EQ(rescue.filename().string().rfind("girthminder-diet.dat.", 0), 0u) << rescue;
    }
    EXPECT_FALSE(fs::exists(logFolder / "relative")) << "a relative XDG_DATA_HOME is ignored";
    std::error_code ignored;
    fs::remove(rescue, ignored);
    fs::remove_all(logFolder / "diet.dat", ignored);
  }
}

// In the temporary folder, which every user shares, another user may make links at the names
// a rescue would take (a hundred for each second): the rescue's name there carries a random
// part, and it is made only where nothing is, never through a link.
TEST_F(RescuePlacesPosixTest, NamesTakenInAdvanceInTheTemporaryFolderDoNotStopTheRescue) {
  const fs::path tmp = m_places / "tmp";
  const fs::path victim = m_places / "victim";
  WriteFileBytes(victim, "the victim's");
  const fs::path passwordData = PasswordDataFolder();
  const bool passwordHomeWritable = PasswordHomeWritable();
  std::vector<fs::path> made;  // folders under the real home that the rescue may make
  for (fs::path folder = passwordData; !passwordData.empty() && !fs::exists(folder); folder = folder.parent_path()) {
    made.push_back(folder);
  }
  for (int sequence = 0; sequence <= platform::kMaxStampSequence; ++sequence) {
    fs::create_symlink(
        victim, tmp / ("girthminder-" + platform::StampedName("diet.dat", m_now, sequence, platform::kRescueSuffix)));
  }
  const ScopedVariable xdg("XDG_DATA_HOME", (m_places / "data").string());
  const ScopedVariable home("HOME", (m_places / "home").string());
  const ScopedVariable tmpVariable("TMPDIR", tmp.string());
  OpenMain();
  AddEntry(kAdded);
  // Every data folder on a full disk: the save's write, then one in each data folder.
  FillDisk(1 + 2 + (passwordHomeWritable ? 1 : 0));
  CloseMain();
  platform::SetFileFaultHook({});

  const fs::path rescue = ExpectRescued("the disk is full.");
  EXPECT_EQ(rescue.parent_path(), tmp);
  EXPECT_EQ(rescue.filename().string().rfind("girthminder-diet.dat.", 0), 0u) << rescue;
  EXPECT_FALSE(fs::is_symlink(rescue));
  EXPECT_EQ(ReadFileBytes(victim), "the victim's");
  std::error_code ignored;
  for (const fs::path& folder : made) fs::remove(folder, ignored);  // only when empty
}

}  // namespace
