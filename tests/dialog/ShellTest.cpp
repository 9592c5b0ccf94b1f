// The application shell around the main window: the window menu and the About box, the icons
// and the minimised drawing, Help and F1.

#include <algorithm>
#include <tuple>

#include "DialogFixture.h"
#include "platform/WinApp.h"
#include "res/Resources.h"

using namespace testing_support;

namespace {

using ShellTest = DialogTest;

// The About string is removed only while the first window opens, so that window's menu is the
// system's own and serves as the baseline for the second window's menu.
TEST_F(ShellTest, TheWindowMenuEndsWithASeparatorAndTheAboutItemWhenItsStringIsThere) {
  // Without the About string nothing is appended: the menu is the window's own.
  res::RemoveStringForTests(IDS_ABOUTBOX, true);
  OpenMain();
  // Restored at once so that only the first window's setup misses the string and the second
  // OpenMain below finds it.
  res::RemoveStringForTests(IDS_ABOUTBOX, false);
  const std::vector<MenuItem> own = WindowMenu();
  CloseMain();
  ASSERT_FALSE(own.empty());
  EXPECT_NE(std::find(own.begin(), own.end(), MenuItem{"&Close\tAlt+F4", SC_CLOSE}), own.end());
  EXPECT_NE(own.back().text, "-");
  EXPECT_EQ(std::count(own.begin(), own.end(), MenuItem{"&About Girthminder...", IDM_ABOUTBOX}), 0);

  // With the string present again, the menu must be exactly the baseline plus a separator and the
  // About item, in that order.
  OpenMain();
  std::vector<MenuItem> expected = own;
  expected.push_back({"-", 0});
  expected.push_back({"&About Girthminder...", IDM_ABOUTBOX});
  EXPECT_EQ(WindowMenu(), expected);
}

TEST_F(ShellTest, TheIconsAreSetEvenWithoutTheAboutString) {
  for (const bool withAbout : {true, false}) {
    SCOPED_TRACE(withAbout ? "with the About string" : "without it");
    // A second argument of true removes the string and false restores it. So withAbout true leaves
    // the string in place.
    res::RemoveStringForTests(IDS_ABOUTBOX, !withAbout);
    OpenMain();
    res::RemoveStringForTests(IDS_ABOUTBOX, false);
    EXPECT_NE(m_dialog->m_hIcon, nullptr) << "the program's icon from its resources";
    EXPECT_EQ(m_dialog->GetIcon(true), res::LoadIcon(IDR_MAINFRAME));
    EXPECT_EQ(m_dialog->GetIcon(false), res::LoadIcon(IDR_MAINFRAME));
    EXPECT_TRUE(ShowsIcon(true)) << "the pictures are there";
    EXPECT_TRUE(ShowsIcon(false));
    // The icon shown while the minimised window is dragged is the same handle the dialog loaded.
    EXPECT_EQ(DragIcon(), m_dialog->m_hIcon);
    CloseMain();
  }
}

TEST_F(ShellTest, CommandsWhoseMaskedIdIsTheAboutItemOpenTheAboutBox) {
  OpenMain();
  // The hook records each modal template id and ends that dialog with IDOK, so SysCommand returns
  // without waiting on a modal loop.
  const auto shownBy = [this](UINT id) {
    std::vector<int> shown;
    platform::SetModalHook([&](CDialog& dialog) {
      shown.push_back(dialog.Template().id);
      dialog.EndDialog(IDOK);
    });
    SysCommand(id);
    platform::SetModalHook({});
    return shown;
  };
  // The low four bits of a system command are the system's own: they do not count.
  for (UINT id = 0x0010; id <= 0x001F; ++id) EXPECT_EQ(shownBy(id), std::vector<int>{IDD_ABOUTBOX}) << std::hex << id;
  // None of these ids clears to 0x0010, so no modal dialog may be shown for them.
  for (const UINT id : {0x0000u, 0x0020u, 0x0030u, 0xF010u + 0x10u}) EXPECT_EQ(shownBy(id), std::vector<int>{}) << id;
  EXPECT_TRUE(m_dialog->IsWindow()) << "the About box leaves the main window open";
}

TEST_F(ShellTest, MinimisedTheIconIsDrawnCentredWithTruncatingArithmetic) {
  OpenMain();
  const int icon = GetSystemMetrics(SM_CXICON);
  // Icons must be square, so one origin serves both across and down.
  ASSERT_EQ(GetSystemMetrics(SM_CYICON), icon);
  using Drawn = std::tuple<int, int, const void*>;
  struct Case {
    int excess;  // the client area's side less the icon's
    int origin;  // where the icon is drawn, across and down
  };
  // Each origin follows (excess + 1) / 2 in integer division, which truncates toward zero. 4 and 3
  // both give 2, and 1 gives 1. -4 gives -3 / 2 = -1, where flooring would give -2.
  for (const Case c : {Case{4, 2}, Case{3, 2}, Case{1, 1}, Case{-4, -1}}) {
    SCOPED_TRACE("client area " + std::to_string(icon + c.excess) + " pixels square");
    std::vector<Drawn> drawn;
    platform::SetDrawIconHook([&](int x, int y, const void* shown) { drawn.emplace_back(x, y, shown); });
    Restore();
    ResizeClient(icon + c.excess, icon + c.excess);
    Paint();
    EXPECT_TRUE(drawn.empty()) << "a normal window paints as a dialog does";
    Minimise();
    ASSERT_TRUE(m_dialog->IsIconic());
    // The client area is sized again after minimising, so the paint below sees the size under
    // test.
    ResizeClient(icon + c.excess, icon + c.excess);
    drawn.clear();  // what the system painted of itself on the way
    Paint();
    platform::SetDrawIconHook({});
    EXPECT_EQ(drawn, (std::vector<Drawn>{{c.origin, c.origin, m_dialog->m_hIcon}}));
  }
}

TEST_F(ShellTest, HelpOpensTheManualAndLeavesTheForm) {
  OpenMain();
  AddEntry({"2006-01-31", "82.5", "104", "41", "35", "60", "96"});
  Type(IDC_WEIGHT, "typed");
  const std::vector<std::string> before = FormTexts();
  Click(IDC_MANUAL);
  EXPECT_EQ(FormTexts(), before);
  EXPECT_TRUE(m_boxes.empty());
  ASSERT_EQ(m_opened.size(), 1u);
  // The manual is opened as an https address ending in /manual.htm, not as a local file.
  const std::string suffix = "/manual.htm";
  EXPECT_EQ(m_opened[0].substr(m_opened[0].size() - suffix.size()), suffix);
  EXPECT_EQ(m_opened[0].rfind("https://", 0), 0u);
}

TEST_F(ShellTest, F1AloneReachesTheApplicationsHelp) {
  struct HelpCountingApp : CWinApp {
    int helps = 0;
    void OnHelp() override { ++helps; }
  } app;
  OpenMain();
  const struct {
    Held held;
    int helps;
  } cases[] = {{Held::Shift, 0}, {Held::Control, 0}, {Held::Nothing, 1}, {Held::Shift, 1}};
  // The helps count builds up across the cases. The last Shift row checks that Shift+F1 still adds
  // nothing after a plain F1 has already been counted once.
  for (const auto& c : cases) {
    Press(IDC_WEIGHT, Key::F1, c.held);
    EXPECT_EQ(app.helps, c.helps) << "held: " << static_cast<int>(c.held);
  }
  EXPECT_TRUE(m_dialog->IsWindow()) << "help ends nothing";
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
