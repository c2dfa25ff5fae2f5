/*
 * Builds each pair of paths in a fresh temporary tree and checks the Sameness that compareContents
 * returns for it. The cases cover four outcomes: the same bytes in two files (identical), bytes or
 * lengths that differ (different), two names reaching one file through a hard or symbolic link
 * (sameFile), and anything that is not a readable regular file at both ends, such as a FIFO, a
 * device, a folder, a missing path or a dangling link (unreadable).
 */
#include "file_compare.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

namespace twinpics {
namespace {

using testing::TempTree;

// The cases that append a short tail put their last bytes after this first block, so a comparison
// that stopped after one block would call "tail" and "tale" the same.
const std::string bigBlock(300 * 1024, 'x'); // longer than one read block

// One row of the table: make fills an empty tree, and expected is what comparing "first" with
// "second" must give.
struct CompareCase {
    const char* name;
    void (*make)(TempTree&); // makes "first" and "second"
    Sameness expected;
};

// Google Test finds this overload by argument lookup and prints a failing parameter by its name
// instead of as raw bytes.
void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareContents : public ::testing::TestWithParam<CompareCase> {};

// Each case gets its own tree, so no file from one case can leak into another; the tally only
// satisfies the signature, and its counts are not checked here.
TEST_P(CompareContents, Judges) {
    TempTree tree;
    GetParam().make(tree);
    ReadTally tally;
    EXPECT_EQ(compareContents(tree.path("first"), tree.path("second"), tally), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareContents,
                         ::testing::Values(CompareCase{"identical",
                                                       [](TempTree& t) {
                                                           t.file("first", bigBlock + "tail");
                                                           t.file("second", bigBlock + "tail");
                                                       },
                                                       Sameness::identical},
                                           CompareCase{"both empty",
                                                       [](TempTree& t) {
                                                           // Two files of length zero count as identical, not
                                                           // as unreadable, so empty files can still pair.
                                                           t.file("first", "");
                                                           t.file("second", "");
                                                       },
                                                       Sameness::identical},
                                           CompareCase{"differ past the first block",
                                                       [](TempTree& t) {
                                                           t.file("first", bigBlock + "tail");
                                                           t.file("second", bigBlock + "tale");
                                                       },
                                                       Sameness::different},
                                           CompareCase{"one is a prefix of the other",
                                                       [](TempTree& t) {
                                                           // The shared leading bytes do not decide the case: a
                                                           // difference in length alone makes the pair
                                                           // different.
                                                           t.file("first", "abc");
                                                           t.file("second", "abcd");
                                                       },
                                                       Sameness::different},
                                           CompareCase{"hard link",
                                                       [](TempTree& t) {
                                                           // A hard link gives one file two names, so the pair
                                                           // is sameFile even though its bytes match.
                                                           t.file("first", "same");
                                                           t.hardLink("first", "second");
                                                       },
                                                       Sameness::sameFile},
                                           CompareCase{"symbolic link to the other",
                                                       [](TempTree& t) {
                                                           // The link is followed to its target, and that
                                                           // target is the first file itself, so again
                                                           // sameFile.
                                                           t.file("first", "same");
                                                           t.symlink("first", "second");
                                                       },
                                                       Sameness::sameFile},
                                           CompareCase{"symbolic link to an identical copy",
                                                       [](TempTree& t) {
                                                           // Here the link leads to a distinct file with equal
                                                           // bytes, so following it gives identical, not
                                                           // sameFile.
                                                           t.file("first", "same");
                                                           t.file("copy", "same");
                                                           t.symlink("copy", "second");
                                                       },
                                                       Sameness::identical},
                                           CompareCase{"FIFO",
                                                       [](TempTree& t) {
                                                           // Only regular files are compared; two FIFOs are
                                                           // judged unreadable without their bytes deciding
                                                           // anything.
                                                           t.fifo("first");
                                                           t.fifo("second");
                                                       },
                                                       Sameness::unreadable},
                                           CompareCase{"links to /dev/zero",
                                                       [](TempTree& t) {
                                                           // A link to a device is not taken as content, so
                                                           // both links to the endless zero device are
                                                           // unreadable.
                                                           t.symlink("/dev/zero", "first");
                                                           t.symlink("/dev/zero", "second");
                                                       },
                                                       Sameness::unreadable},
                                           CompareCase{"folders",
                                                       [](TempTree& t) {
                                                           // Folders have no contents to compare and count as
                                                           // unreadable.
                                                           t.folder("first");
                                                           t.folder("second");
                                                       },
                                                       Sameness::unreadable},
                                           CompareCase{"missing",
                                                       [](TempTree& t) { t.file("first", ""); },
                                                       Sameness::unreadable},
                                           CompareCase{"dangling link",
                                                       [](TempTree& t) {
                                                           // Only "second" fails here, which shows that one
                                                           // unreadable side is enough.
                                                           t.file("first", "");
                                                           t.symlink("nowhere", "second");
                                                       },
                                                       Sameness::unreadable}));

} // namespace
} // namespace twinpics
