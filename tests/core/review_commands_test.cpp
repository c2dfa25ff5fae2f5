/*
 * Checks the three review answers (delete left, delete right and skip) on a tree holding three
 * copies of one picture. Each test builds the tree and scans it in SetUp, queues alert answers
 * where a question may come, calls one or more controller commands, and then reads what the
 * recording controls kept: alerts, log lines, beeps and the pairs shown. It also checks the
 * confirmation alert's wording, which pair follows each answer, how the file list marks removed
 * entries and the button states at the end of the walk. A last group checks that answers given
 * while no pair is on display do nothing.
 */
#include "controller_fixture.h"

#include <gmock/gmock.h>

namespace twinpics::testing {
namespace {

using ::testing::ElementsAre;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// As an alert answer, 1 accepts the deletion and 0 refuses it.
constexpr int yes = 1;

// Three copies of one picture and another file; the sort leaves them as b, c, a, other, so
// (b, c) is shown first.
class ReviewCommands : public ControllerTest {
protected:
    // The two asserts pin the walk at indices 0 and 1 of the sorted list, so every test starts
    // from the pair (b, c); other.jpg has a different size and never pairs.
    void SetUp() override {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            tree.file(name, "same");
        tree.file("other.jpg", "different size");
        scanTree();
        ASSERT_EQ(controller.scanState().i, 0);
        ASSERT_EQ(controller.scanState().j, 1);
    }
};

TEST_F(ReviewCommands, AsksBeforeDeletingWithTheFullPath) {
    // The answer is queued before the command, because the alert is raised and answered inside
    // deleteLeftImage.
    controls.alertAnswers = {yes};
    controller.deleteLeftImage();
    ASSERT_EQ(controls.alerts.size(), 1u);
    EXPECT_EQ(controls.alerts[0].title, "Delete?");
    EXPECT_EQ(controls.alerts[0].message,
              "Do you really want to delete file\n" + fullPath("b.jpg") + " ?");
    EXPECT_EQ(controls.alerts[0].defaultButton, "Yes");
    EXPECT_EQ(controls.alerts[0].alternateButton, "No");
}

TEST_F(ReviewCommands, DeletingTheLeftFileGoesOnWithTheNextLeftFile) {
    controls.alertAnswers = {yes};
    controller.deleteLeftImage();
    EXPECT_FALSE(tree.exists("b.jpg"));
    // The removed entry's slot reads "trash" and the size list keeps all 4 entries, so indices of
    // the later files stay where they were; the walk goes on with c as the left file.
    EXPECT_THAT(files(), ElementsAre("trash", "c.jpg", "a.jpg", "other.jpg"));
    EXPECT_EQ(controller.scanState().sizeArray.size(), 4u);
    EXPECT_EQ(shownPairs(), (Pairs{{"c.jpg", "a.jpg"}}));
}

// From (b, c), deleting c shows (b, a), and deleting a then leaves b with no copy, so the walk
// ends with a single beep.
TEST_F(ReviewCommands, DeletingTheRightFileKeepsTheLeftFile) {
    controls.alertAnswers = {yes};
    controller.deleteRightImage();
    EXPECT_FALSE(tree.exists("c.jpg"));
    EXPECT_EQ(shownPairs(), (Pairs{{"b.jpg", "a.jpg"}}));
    controls.alertAnswers = {yes};
    controller.deleteRightImage(); // a: now b is the only copy, and the walk is over
    EXPECT_FALSE(tree.exists("a.jpg"));
    EXPECT_TRUE(tree.exists("b.jpg"));
    EXPECT_THAT(files(), ElementsAre("b.jpg", "trash", "trash", "other.jpg"));
    EXPECT_EQ(controls.beeps(), 1);
}

// A refused alert removes nothing and moves on to the next right file, as a skip would.
TEST_F(ReviewCommands, ARefusedAlertGoesOnAsASkipDoes) {
    controls.alertAnswers = {0};
    controller.deleteLeftImage();
    EXPECT_TRUE(tree.exists("b.jpg"));
    EXPECT_THAT(files(), ElementsAre("b.jpg", "c.jpg", "a.jpg", "other.jpg"));
    EXPECT_EQ(shownPairs(), (Pairs{{"b.jpg", "a.jpg"}}));
}

// Skipping from (b, c) to (b, a) keeps the same left file, so the log holds no button lines, only
// the counters, the paths and the two images.
TEST_F(ReviewCommands, AnotherPairOfTheSameLeftFileChangesNoButton) {
    controller.skip();
    EXPECT_THAT(controls.takeLog(),
                ElementsAre("fileNumber 1", "progressView 25", "leftPath b.jpg", "rightPath a.jpg",
                            "leftImage " + fullPath("b.jpg") + " as stored",
                            "rightImage " + fullPath("a.jpg") + " as stored"));
}

// Skips go from (b, c) to (b, a), then (c, a), then past the end; the log is emptied after two
// skips, so only the last skip's lines are checked.
TEST_F(ReviewCommands, EndOfTheWalkEnablesOpenDisablesTheAnswersThenBeeps) {
    controller.skip();
    controller.skip();
    controls.takeLog();
    controller.skip();
    const auto log = controls.takeLog();
    ASSERT_GE(log.size(), 5u);
    EXPECT_THAT(std::vector(log.end() - 5, log.end()),
                ElementsAre("open on", "right off", "left off", "skipTheRope off", "beep"));
    EXPECT_EQ(shownPairs(), (Pairs{}));
    EXPECT_FALSE(controller.hasPairOnDisplay());
}

// A checkbox state handed to confirm, paired with whether deletions should raise an alert.
struct CheckboxCase {
    int state;
    bool asks;
};

void PrintTo(const CheckboxCase& c, std::ostream* out) {
    *out << "state " << c.state;
}

class Confirmation : public ReviewCommands, public ::testing::WithParamInterface<CheckboxCase> {};

// Two yes answers are queued in every case, so both deletions happen whether or not an alert is
// shown; only the alert count differs.
TEST_P(Confirmation, AsksOnlyWhileTheCheckboxIsOn) {
    controller.confirm(GetParam().state);
    controls.alertAnswers = {yes, yes};
    controller.deleteRightImage();
    controller.deleteLeftImage();
    EXPECT_EQ(controls.alerts.size(), GetParam().asks ? 2u : 0u);
    EXPECT_FALSE(tree.exists("c.jpg"));
    EXPECT_FALSE(tree.exists("b.jpg"));
    EXPECT_TRUE(tree.exists("a.jpg"));
}

// Only state 1 asks; both 0 and -1 count as off.
INSTANTIATE_TEST_SUITE_P(States, Confirmation,
                         ::testing::Values(CheckboxCase{1, true}, CheckboxCase{0, false},
                                           CheckboxCase{-1, false}));

// A second scan must not put the confirmation back on.
TEST_F(ReviewCommands, KeepTheirConfirmationSettingAcrossScans) {
    controller.confirm(0);
    scanTree();
    controller.deleteRightImage();
    EXPECT_TRUE(controls.alerts.empty());
    EXPECT_FALSE(tree.exists("c.jpg"));
}

using Alert = ControllerTest;

// Both files have the same contents, so they pair; the right one's path holds printf and format
// markers that must reach the message as they are.
TEST_F(Alert, ShowsFormatCharactersOfAPathUnchanged) {
    tree.file("100% %s %@.jpg", "percent");
    tree.file("100% %s %@ 2.jpg", "percent");
    scanTree();
    controller.deleteRightImage();
    ASSERT_EQ(controls.alerts.size(), 1u);
    EXPECT_THAT(controls.alerts[0].message, ::testing::HasSubstr("/100% %s %@.jpg ?"));
}

// Answers that arrive while no pair of the current lists is on display act on nothing.
class WithoutAPair : public ControllerTest,
                     public ::testing::WithParamInterface<void (Controller::*)()> {
protected:
    // Clears the log and turns confirmation off, so no alert could stand in front of a deletion,
    // then calls the command under test through its member pointer and expects no log line at all.
    void answerAndExpectNothing() {
        controls.takeLog();
        controller.confirm(0);
        (controller.*GetParam())();
        EXPECT_THAT(controls.log, ElementsAre());
    }
};

TEST_P(WithoutAPair, BeforeAnyScan) {
    answerAndExpectNothing();
}

// The second scan replaces the first one's lists, and its single file makes no pair; open is
// enabled again, and the answer must touch neither the new file nor the earlier scan's pair.
TEST_P(WithoutAPair, AfterAScanThatFoundNoPair) {
    tree.file("pair/a.jpg", "same");
    tree.file("pair/b.jpg", "same");
    tree.file("single/a.jpg", "same");
    controller.applicationOpenFile(tree.path("pair"));
    controller.applicationOpenFile(tree.path("single"));
    EXPECT_EQ(controls.log.back(), "open on");
    answerAndExpectNothing();
    EXPECT_TRUE(tree.exists("single/a.jpg"));
    EXPECT_TRUE(tree.exists("pair/a.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Answers, WithoutAPair,
                         ::testing::Values(&Controller::skip, &Controller::deleteLeftImage,
                                           &Controller::deleteRightImage));

} // namespace
} // namespace twinpics::testing
