// A failed save's rescue file is on disk before any box is shown, and the last-chance save
// does not save again once it is. (Where the rescue file goes on POSIX systems when the data
// folder cannot take it: posix/RescuePlacesPosixTest.cpp.)

#include "DialogFixture.h"
#include "platform/core/LastChanceCore.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

using RescuePlacesTest = DialogTest;

TEST_F(RescuePlacesTest, TheRescueIsOnDiskBeforeAnyBoxAndTheLastChanceSavesNothingMore) {
  fs::create_directory("diet.dat");
  OpenMain();
  AddEntry({"2006-03-05", "80.4", "101", "40", "34", "58", "93"});
  std::vector<std::size_t> rescuedAtBox;
  platform::SetMessageBoxHook([&](const platform::MessageBoxCall& call) {
    m_boxes.push_back(call);
    rescuedAtBox.push_back(RescueFiles().size());
    // The process ending while the box is up (the display gone): nothing is saved again.
    platform::RunLastChance();
    return IDOK;
  });
  CloseMain();
  ASSERT_EQ(rescuedAtBox.size(), 2u);
  EXPECT_EQ(rescuedAtBox[0], 1u) << "the rescue file was not there when \"Save to File\" was shown";
  EXPECT_EQ(rescuedAtBox[1], 1u);
  EXPECT_EQ(RescueFiles().size(), 1u) << "the last-chance save wrote another rescue file";
  EXPECT_TRUE(fs::is_directory("diet.dat"));
}

}  // namespace
