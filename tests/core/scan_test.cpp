/*
 * Checks how a scan begins and what it lists. A scan is started either from the folder chooser or
 * from a path handed over, and the tests check the open button's state and the log. They also
 * cover a cancelled chooser, a tree with no candidates and a path that names a file. Others check
 * the choice of file type, paths ending in a separator, entries whose size cannot be read, and
 * folders or links named as pictures.
 */
#include "controller_fixture.h"

#include <cstdlib>
#include <gmock/gmock.h>

namespace twinpics::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

using Scan = ControllerTest;

// A Cancel must not cost the user their place in a long review.
TEST_F(Scan, ACancelledChooserLeavesTheWalkAsItWas) {
    // HOME is set so the chooser's start folder is known. With no chooser answer queued the
    // chooser is cancelled, and the folder list, file list, pair indices and the next skip must
    // all be as before.
    tree.file("a.jpg", "same");
    tree.file("b.jpg", "same");
    tree.file("c.jpg", "same");
    scanTree();
    ::setenv("HOME", "/home/somebody", 1);
    controller.selectFolder();
    EXPECT_THAT(controls.takeLog(),
                ElementsAre("open off", "chooser Select Folder at /home/somebody", "open on"));
    EXPECT_THAT(controller.scanState().nandeArray, ElementsAre(tree.root()));
    EXPECT_THAT(files(), ElementsAre("b.jpg", "a.jpg", "c.jpg"));
    EXPECT_EQ(controller.scanState().i, 0);
    EXPECT_EQ(controller.scanState().j, 1);
    ASSERT_TRUE(controller.hasPairOnDisplay());
    controller.skip();
    EXPECT_EQ(shownPairs(), (Pairs{{"b.jpg", "c.jpg"}}));
}

// A scan started from the chooser ends with open enabled while a pair is on display.
TEST_F(Scan, FromTheChooserLeavesOpenEnabledWithAPairOnDisplay) {
    tree.file("a.jpg", "same");
    tree.file("b.jpg", "same");
    controls.chooserAnswers = {tree.root()};
    controller.selectFolder();
    EXPECT_EQ(controls.log.back(), "open on");
    EXPECT_TRUE(controller.hasPairOnDisplay());
    EXPECT_THAT(controller.scanState().nandeArray, ElementsAre(tree.root()));
}

// When the path is handed over, the last log line enables the answers, and open is never enabled
// while the walk runs.
TEST_F(Scan, FromAHandedOverPathKeepsOpenDisabledUntilTheWalkEnds) {
    tree.file("a.jpg", "same");
    tree.file("b.jpg", "same");
    controller.applicationOpenFile(tree.root());
    EXPECT_EQ(controls.log.back(), "skipTheRope on");
    EXPECT_THAT(controls.log, ::testing::Not(::testing::Contains("open on")));
}

// Under the default type neither file is a candidate, so the answers are turned off, the count is
// 0, it beeps and open is enabled again.
TEST_F(Scan, WithoutCandidatesBeepsAndEnablesOpen) {
    tree.file("photo.png", "x");
    tree.file("notes.txt", "x");
    controller.applicationOpenFile(tree.root());
    EXPECT_THAT(controls.takeLog(),
                ElementsAre("open off", "right off", "left off", "skipTheRope off", "maxNumber 0",
                            "beep", "open on"));
    EXPECT_THAT(controller.scanState().nandeArray, ElementsAre(tree.root()));
    EXPECT_EQ(controller.scanState().i, 0);
}

// A file given as the root lists nothing and beeps once.
TEST_F(Scan, APathThatNamesAFileFindsNothing) {
    tree.file("photo.jpg", "x");
    controller.applicationOpenFile(tree.path("photo.jpg"));
    EXPECT_THAT(files(), IsEmpty());
    EXPECT_EQ(controls.beeps(), 1);
}

// Joining the root's trailing "/" with a name must not give "//" in the shown path.
TEST_F(Scan, ARootEndingWithASeparatorGivesSingleSeparators) {
    tree.file("sub/a.jpg", "same");
    tree.file("sub/b.jpg", "same");
    controller.applicationOpenFile(tree.root() + "/");
    EXPECT_THAT(controls.log,
                ::testing::Contains(::testing::HasSubstr(tree.root() + "/sub/a.jpg at pixel")));
}

// The type tag is read when the scan starts; changing it afterwards leaves the list alone.
TEST_F(Scan, UsesTheTypeSelectedWhenItStarts) {
    tree.file("a.gif", "same");
    tree.file("b.gif", "same");
    tree.file("c.jpg", "same");
    controls.selectedTag = 1;
    scanTree();
    controls.selectedTag = 0;
    EXPECT_THAT(files(), ElementsAre("a.gif", "b.gif"));
}

// A second scan lists only what the first review left on disk.
TEST_F(Scan, AfterDeletionsListsOnlyWhatIsLeft) {
    tree.file("a.jpg", "same");
    tree.file("b.jpg", "same");
    scanTree();
    controller.confirm(0);
    controller.deleteRightImage();
    scanTree();
    EXPECT_THAT(files(), ElementsAre("a.jpg"));
}

// The dangling link's size cannot be read, so it is left out of both the names and the sizes, and
// a and b stay neighbours.
TEST_F(Scan, LeavesOutCandidatesWhoseSizeCannotBeRead) {
    tree.file("a.jpg", "same");
    tree.symlink("missing.jpg", "dangling.jpg");
    tree.file("b.jpg", "same");
    controller.applicationOpenFile(tree.root());
    EXPECT_THAT(files(), ElementsAre("a.jpg", "b.jpg"));
    EXPECT_EQ(controller.scanState().sizeArray.size(), 2u);
    EXPECT_EQ(shownPairs(), (Pairs{{"a.jpg", "b.jpg"}}));
}

// Candidates are picked by name, so a folder and a link named as pictures are listed; their order
// depends on the sort, hence an unordered match.
TEST_F(Scan, ListsFoldersAndLinksByTheirNames) {
    tree.file("shots.jpg/inner.jpg", "x");
    tree.file("real.jpg", "y");
    tree.symlink("real.jpg", "link.jpg");
    scanTree();
    EXPECT_THAT(files(), ::testing::UnorderedElementsAre("shots.jpg", "shots.jpg/inner.jpg",
                                                         "real.jpg", "link.jpg"));
}

} // namespace
} // namespace twinpics::testing
