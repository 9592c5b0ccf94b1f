/*
 * Runs each dialog test inside two fresh temporary folders: one becomes the working directory
 * where diet.dat and its backups are written, and the other stands in as the user's data folder.
 * Message boxes, shell opens and the clock are swapped for lambdas that record into the fixture's
 * members. SetUp must run before OpenMain. TearDown closes any open dialog, pumps events before
 * and after releasing it, clears every hook, restores the working directory and removes both
 * folders. The remaining helpers read the list's rows and the form's edits through the dialog's
 * members, and check the recorded boxes, including the rescue file that a failed save names.
 */
#include "DialogFixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/files/Backups.h"
#include "platform/files/FileFaults.h"

namespace testing_support {

namespace {

// A new folder of the user's own in the system's temporary folder.
std::filesystem::path FreshFolder(const std::string& prefix) {
  // A single generator, seeded once and shared by every call, supplies the 64-bit number that
  // makes each folder name different.
  static std::mt19937_64 random{std::random_device{}()};
  for (;;) {
    auto folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    // create_directory returns false when the name already exists, so a clash just tries another
    // number.
    if (std::filesystem::create_directory(folder)) {
      // Sets the mode to owner read, write and enter only (0700).
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
      return folder;
    }
  }
}

}  // namespace

std::time_t LocalTime(int year, int month, int day, int hour) {
  std::tm local{};
  // tm counts years from 1900 and months from 0, so 2026-12-11 becomes tm_year 126, tm_mon 11.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  // A value of -1 lets mktime decide whether daylight saving applies on that day.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CRLF and other bytes exactly as they are on disk.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // trunc drops whatever the file held before.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void DialogTest::SetUp() {
  m_dir = FreshFolder("girthminder-test-");
  m_dataHome = FreshFolder("girthminder-data-");
  // The data folder is redirected before any dialog can open, and the old working directory is
  // saved so TearDown can go back to it.
  UseDataHome(m_dataHome);
  m_oldDir = std::filesystem::current_path();
  // From here on, relative names such as "diet.dat" resolve inside m_dir.
  std::filesystem::current_path(m_dir);

  // A fixed clock makes BackupName and KeptBackupName predictable.
  m_now = LocalTime(2026, 12, 11);
  platform::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
    m_boxes.push_back(call);
    // A box whose buttons are not Yes/No gets IDOK and uses up no queued answer.
    if ((call.type & MB_TYPEMASK) != MB_YESNO) return IDOK;
    if (m_answers.empty()) {
      // A question with no queued answer fails the test but still answers No, so the program
      // carries on as if the user declined.
      ADD_FAILURE() << "unexpected question: " << call.text;
      return IDNO;
    }
    // Answers are used front first, so queue them in the order the questions come.
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  });
  platform::SetShellOpenHook([this](const std::string& target) {
    m_opened.push_back(target);
    // With m_shellOpens false, every open reports failure, yet its target is still recorded.
    return m_shellOpens;
  });
  // The hook reads m_now on each call, so a test can move the clock by assigning m_now.
  platform::SetClockHook([this] { return m_now; });
}

void DialogTest::TearDown() {
  // An empty m_dir means SetUp never ran.
  if (m_dir.empty()) return;  // skipped before SetUp
  if (m_dialog && m_dialog->IsWindow()) m_dialog->EndDialog(IDCANCEL);
  PumpEvents();
  m_dialog.reset();
  PumpEvents();
  // These lambdas capture this, so every hook is emptied, including those only some tests set,
  // before the fixture goes away.
  platform::SetMessageBoxHook({});
  platform::SetShellOpenHook({});
  platform::SetClockHook({});
  platform::SetModalHook({});
  platform::SetSocketInitHook({});
  platform::SetFileFaultHook({});
  platform::SetDrawIconHook({});
  std::filesystem::current_path(m_oldDir);
  // Removal errors are swallowed so teardown does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
  std::filesystem::remove_all(m_dataHome, ignored);
  // An empty path points the program back at the user's own data folder.
  UseDataHome({});
}

CGirthminderDlg& DialogTest::OpenMain() { return OpenMain(std::make_unique<CGirthminderDlg>()); }

CGirthminderDlg& DialogTest::OpenMain(std::unique_ptr<CGirthminderDlg> dialog) {
  m_dialog = std::move(dialog);
  EXPECT_TRUE(m_dialog->Create());
  Shown();
  return *m_dialog;
}

void DialogTest::CloseMain() { Press(0, Key::Escape); }

void DialogTest::Press(int id, Key key) { Press(id, key, Held::Nothing); }

// A missing "girthminder" folder sets the error code and gives an empty list instead of throwing.
std::vector<std::filesystem::path> DialogTest::RescueFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(m_dataHome / "girthminder", ignored))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void DialogTest::ClearRescueFiles() {
  for (const auto& file : RescueFiles()) std::filesystem::remove(file);
}

std::string DialogTest::BackupName(int sequence) const {
  return platform::StampedName("diet.dat", m_now, sequence, platform::kBackupSuffix);
}

std::string DialogTest::KeptBackupName(int sequence) const {
  return platform::StampedName("diet.dat", m_now, sequence, platform::kKeptBackupSuffix);
}

// Sorting makes the result independent of the order the directory lists its files.
std::vector<std::string> DialogTest::Backups() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
    const std::string name = entry.path().filename().string();
    if (platform::ParseStampedName("diet.dat", name, platform::kBackupSuffix) ||
        platform::ParseStampedName("diet.dat", name, platform::kKeptBackupSuffix))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> DialogTest::RowTexts(int row) const {
  std::vector<std::string> texts;
  texts.reserve(kFieldCount);
  for (int field = 0; field < kFieldCount; ++field) texts.push_back(m_dialog->m_listLog.GetItemText(row, field));
  return texts;
}

Rows DialogTest::AllRows() const {
  Rows rows;
  for (int r = 0; r < m_dialog->m_listLog.GetItemCount(); ++r) rows.push_back(RowTexts(r));
  return rows;
}

std::vector<std::string> DialogTest::FormTexts() const {
  std::vector<std::string> texts;
  texts.reserve(kFormEdits.size());
  for (const FormEdit& edit : kFormEdits) texts.push_back(Text(edit.control));
  return texts;
}

void DialogTest::AddEntry(const MeasurementEntry& entry) {
  // The date edit is read-only for the user: the program fills it.
  for (const FormEdit& edit : kFormEdits) m_dialog.get()->*edit.member = entry[edit.field];
  // UpdateData(false) copies the members into the controls, which is how the read-only date gets
  // its text.
  m_dialog->UpdateData(false);
  Click(IDC_ADD);
}

int DialogTest::BoxesWith(const std::string& text, const std::string& caption) const {
  return static_cast<int>(std::count_if(m_boxes.begin(), m_boxes.end(), [&](const platform::MessageBoxCall& box) {
    // The type must equal MB_OK exactly, so a box with an icon flag is not counted.
    return box.text == text && box.caption == caption && box.type == MB_OK;
  }));
}

void DialogTest::ExpectOneBox(const std::string& text, const std::string& caption, UINT type, bool ownedByApp) const {
  // If the count is wrong, ASSERT_EQ leaves this helper before any box is indexed.
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, text);
  EXPECT_EQ(m_boxes[0].caption, caption);
  EXPECT_EQ(m_boxes[0].type, type);
  EXPECT_EQ(m_boxes[0].ownedByApp, ownedByApp);
}

std::filesystem::path DialogTest::ExpectSaveFailedAndRescued(const std::string& why) const {
  EXPECT_EQ(m_boxes.size(), 2u);
  if (m_boxes.size() != 2) return {};
  EXPECT_EQ(m_boxes[0].text, "Save to File");
  EXPECT_EQ(m_boxes[0].caption, "Error Writing File");
  EXPECT_EQ(m_boxes[0].type, static_cast<UINT>(MB_OK));
  const std::string& text = m_boxes[1].text;
  const std::string kept = "Your entries were kept in\r\n";
  const std::string notSaved = "\r\n\r\ndiet.dat was not saved: ";
  // Expected text: "Your entries were kept in\r\n<path>\r\n\r\ndiet.dat was not saved: <why>".
  // kept is 27 characters and notSaved is 28, so for an 11-character path end is 38 and why must
  // begin at 66.
  const std::size_t end = text.find(notSaved, kept.size());
  // rfind at position 0 is a starts-with test.
  if (text.rfind(kept, 0) != 0 || end == std::string::npos) {
    ADD_FAILURE() << "no rescue file named: " << text;
    return {};
  }
  EXPECT_EQ(m_boxes[1].caption, "Error Writing File");
  if (!why.empty()) {
    EXPECT_EQ(text.find(why, end), end + notSaved.size()) << text;
  }
  std::filesystem::path rescue = text.substr(kept.size(), end - kept.size());
  EXPECT_TRUE(std::filesystem::is_regular_file(rescue)) << rescue;
#ifndef _WIN32
  // Its mode says who may read it.
  struct stat st {};
  EXPECT_EQ(stat(rescue.c_str(), &st), 0);
  // Only the permission bits are compared: owner read and write, nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the rescue file is the user's alone";
#endif
  return rescue;
}

void PrintTo(const MenuItem& item, std::ostream* os) { *os << '"' << item.text << "\" " << item.id; }

}  // namespace testing_support

// For example, "Beside the program, as the zip has it" becomes "BesideTheProgramAsTheZipHasIt"; a
// digit can also start a word, and letters after the first keep their case.
std::string testing_support::TestNameFrom(const std::string& reason) {
  std::string name;
  bool startOfWord = true;
  for (const char c : reason) {
    // The cast to unsigned char avoids undefined behaviour for bytes above 0x7F.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += startOfWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      startOfWord = false;
    } else {
      startOfWord = true;
    }
  }
  return name;
}
