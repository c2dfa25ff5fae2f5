// What the walk learns of the files' bytes is kept for the scan, and never trusted past a
// change to a file.
#include "controller_fixture.h"

#include <algorithm>
#include <chrono>
#include <gmock/gmock.h>
#include <memory>
#include <set>
#include <thread>

namespace twinpics::testing {
namespace {

using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Counts what the scan read.
class ReadCounter final : public ScanObserver {
public:
    void contentsRead(const ReadTally& total) override { read = total; }
    ReadTally read;
};

class ContentIndexTest : public ControllerTest {
protected:
    ReadCounter counter;
    void SetUp() override { controller.setObserver(counter); }

    // Skips every pair to the end of the walk.
    void skipAll() {
        while (controller.hasPairOnDisplay())
            controller.skip();
    }

public:
    // Files written just now may change again within the same tick of the file clock,
    // unseen; only files older than that are trusted without a fresh comparison.
    static void letTheFilesSettle() { std::this_thread::sleep_for(std::chrono::seconds(3)); }
};

std::string bytes(std::size_t size, char fill, std::size_t marker = 0, char mark = 'X') {
    std::string data(size, fill);
    if (marker < size)
        data[marker] = mark;
    return data;
}

// Three copies of one size, so that the run is sifted rather than merely compared; the third
// is changed after the sift, while the first pair is on display.
struct ChangeCase {
    const char* name;
    void (*change)(TempTree&);
    Pairs expected;
};

const ChangeCase changeCases[] = {
    {"same bytes put back",
     [](TempTree& t) {
         t.file("c.jpg", bytes(4000, 's', 10));
         t.file("c.jpg", bytes(4000, 's'));
     },
     {{"b.jpg", "a.jpg"}, {"b.jpg", "c.jpg"}, {"a.jpg", "c.jpg"}}},
    {"other bytes of the same size",
     [](TempTree& t) { t.file("c.jpg", bytes(4000, 's', 3999)); },
     {{"b.jpg", "a.jpg"}}},
    {"gone", [](TempTree& t) { ::unlink(t.path("c.jpg").c_str()); }, {{"b.jpg", "a.jpg"}}},
    {"replaced by a folder",
     [](TempTree& t) {
         ::unlink(t.path("c.jpg").c_str());
         t.folder("c.jpg");
     },
     {{"b.jpg", "a.jpg"}}},
    {"replaced by a link to its own copy",
     [](TempTree& t) {
         ::unlink(t.path("c.jpg").c_str());
         t.symlink("a.jpg", "c.jpg");
     },
     {{"b.jpg", "a.jpg"}, {"b.jpg", "c.jpg"}}},
};

// One tree per case, all made before one wait for them to settle.
class ChangedAfterTheSift : public ::testing::TestWithParam<std::size_t> {
protected:
    static void SetUpTestSuite() {
        trees = new std::vector<std::unique_ptr<TempTree>>();
        for (std::size_t k = 0; k < std::size(changeCases); ++k) {
            auto& tree = trees->emplace_back(std::make_unique<TempTree>());
            for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
                tree->file(name, bytes(4000, 's'));
        }
        ContentIndexTest::letTheFilesSettle();
    }
    static void TearDownTestSuite() { delete trees; }
    static std::vector<std::unique_ptr<TempTree>>* trees;
};

std::vector<std::unique_ptr<TempTree>>* ChangedAfterTheSift::trees = nullptr;

TEST_P(ChangedAfterTheSift, IsComparedAfresh) {
    const ChangeCase& change = changeCases[GetParam()];
    TempTree& tree = *(*trees)[GetParam()];
    RecordingControls controls;
    Controller controller(controls.outlets());
    controller.applicationOpenFile(tree.root()); // sifts the run and shows (b, a)
    change.change(tree);
    while (controller.hasPairOnDisplay())
        controller.skip();
    EXPECT_EQ(pairsIn(controls.log), change.expected) << change.name;
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedAfterTheSift,
                         ::testing::Range(std::size_t{0}, std::size(changeCases)),
                         [](const auto& info) {
                             std::string name = changeCases[info.param].name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// k copies cost k digests and k - 1 byte-for-byte comparisons, not k * k reads.
TEST_F(ContentIndexTest, ASetOfCopiesIsPairedInFullReadingEachFileAboutTwice) {
    constexpr std::size_t copies = 12;
    constexpr std::size_t size = 300 * 1024;
    const std::string picture = bytes(size, 'p', size / 2, 'q');
    for (std::size_t k = 0; k < copies; ++k)
        tree.file("copy" + std::to_string(k) + ".jpg", picture);
    letTheFilesSettle();
    controller.applicationOpenFile(tree.root());
    skipAll();
    EXPECT_EQ(shownPairs().size(), copies * (copies - 1) / 2);
    EXPECT_LE(counter.read.bytes, 2 * copies * size + copies * 2 * 4096);
}

// A scanner's output: one size, one header, different pages.
TEST_F(ContentIndexTest, FilesOfOneSizeThatDifferReadOnlyTheirEnds) {
    constexpr std::size_t files = 200;
    constexpr std::size_t size = 256 * 1024;
    for (std::size_t k = 0; k < files; ++k) {
        const std::string number = std::to_string(k);
        std::string page = bytes(size, 'p');
        page.replace(size - number.size(), number.size(), number);
        tree.file("page" + number + ".tiff", page);
    }
    controls.selectedTag = 3;
    controller.applicationOpenFile(tree.root());
    skipAll();
    EXPECT_THAT(shownPairs(), IsEmpty());
    EXPECT_LE(counter.read.bytes, files * 2 * 4096);
}

TEST_F(ContentIndexTest, FilesAlikeInHeadAndTailButNotInTheMiddleAreNoPair) {
    const std::string head(4096, 'h');
    const std::string tail(4096, 't');
    for (int k = 0; k < 6; ++k)
        tree.file("m" + std::to_string(k) + ".jpg",
                  head + bytes(10000, 'm', static_cast<std::size_t>(k) * 1000) + tail);
    tree.file("m6.jpg", head + bytes(10000, 'm', 5000) + tail); // the twin of m5
    controller.applicationOpenFile(tree.root());
    skipAll();
    ASSERT_EQ(shownPairs().size(), 1u);
    const auto [left, right] = shownPairs()[0];
    EXPECT_EQ((std::set<std::string>{left, right}), (std::set<std::string>{"m5.jpg", "m6.jpg"}));
}

// What is left, counted ahead of the walk, is what the walk then shows.
TEST_F(ContentIndexTest, CountsThePairsAndBytesLeftAheadOfTheWalk) {
    for (const char* name : {"x1.jpg", "x2.jpg", "x3.jpg"})
        tree.file(name, bytes(100, 'x'));
    tree.hardLink("x1.jpg", "x4.jpg"); // one file under two names: no pair, no bytes
    tree.file("y1.jpg", bytes(200, 'y'));
    tree.file("y2.jpg", bytes(200, 'y'));
    tree.file("z1.jpg", bytes(300, 'z'));
    tree.file("z2.jpg", bytes(300, 'z', 5));
    tree.file("single.jpg", bytes(400, 's'));
    controller.applicationOpenFile(tree.root());
    ASSERT_TRUE(controller.siftAhead({}));
    const auto first = controller.summary().census.value();
    EXPECT_EQ(first.redundantBytes, 2u * 100 + 200);
    std::vector<std::uint64_t> left{first.pairsAfter};
    while (controller.hasPairOnDisplay()) {
        controller.skip();
        ASSERT_TRUE(controller.siftAhead({}));
        left.push_back(controller.summary().census.value().pairsAfter);
    }
    const std::size_t shown = shownPairs().size();
    EXPECT_EQ(shown, 6u);
    for (std::size_t k = 0; k < left.size(); ++k)
        EXPECT_EQ(left[k], shown - std::min(shown, k + 1)) << "after pair " << k;
}

} // namespace
} // namespace twinpics::testing
