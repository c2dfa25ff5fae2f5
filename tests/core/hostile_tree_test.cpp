// A tree with what a real disk holds that a duplicate finder may trip over, scanned and
// walked: the walk ends, shows exactly the pairs of distinct, regular, byte-identical files,
// stays within its memory, and, with files changing under it and random answers, loses
// nothing.
#include "controller_fixture.h"
#include "file_compare.h"
#include "tree_snapshot.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace twinpics::testing {
namespace {

using PairSet = std::set<std::pair<std::string, std::string>>;

// The unordered pairs of a group of names that show one content.
void addPairs(const std::vector<std::string>& names, PairSet& into) {
    for (std::size_t a = 0; a < names.size(); ++a)
        for (std::size_t b = a + 1; b < names.size(); ++b)
            into.insert(std::minmax(names[a], names[b]));
}

class HostileTree : public ControllerTest {
protected:
    // Builds the tree; returns the pairs a walk must show. The deep and wide parts only
    // cost time, so trees that are changed under the walk go without them.
    PairSet build(bool deepAndWideToo) {
        PairSet expected;
        copiesAndLinks(expected);
        awkwardNames(expected);
        nothingToRead();
        sizesAtTheEdges(expected);
        if (deepAndWideToo)
            deepAndWide(expected);
        return expected;
    }

    // A hard link is no pair with its own file; a symbolic link is one with other copies.
    void copiesAndLinks(PairSet& expected) {
        for (const char* name : {"copies/a.jpg", "copies/b.jpg", "other/c.jpg"})
            tree.file(name, "copy of a picture");
        tree.hardLink("copies/a.jpg", "copies/hard-a.jpg");
        tree.symlink("../copies/b.jpg", "links/soft-b.jpg");
        addPairs({"copies/a.jpg", "copies/b.jpg", "other/c.jpg"}, expected);
        addPairs({"copies/hard-a.jpg", "copies/b.jpg", "other/c.jpg"}, expected);
        addPairs({"copies/a.jpg", "links/soft-b.jpg", "other/c.jpg"}, expected);
        addPairs({"copies/hard-a.jpg", "links/soft-b.jpg"}, expected);
    }

    void awkwardNames(PairSet& expected) {
        const std::vector<std::string> odd = {"odd/caf\xe9.jpg",     "odd/new\nline.jpg",
                                              "odd/tab\there.jpg",   "odd/100%d.jpg",
                                              "odd/back\\slash.jpg", "odd/-rf.jpg"};
        for (const auto& name : odd)
            tree.file(name, "an odd name's picture");
        addPairs(odd, expected);
    }

    // Links in a cycle, dangling, to devices; FIFOs, a socket and folders named as pictures.
    void nothingToRead() {
        tree.symlink("..", "loop/up.jpg");
        tree.symlink("../loop", "loop/again");
        tree.symlink("nowhere.jpg", "dangling.jpg");
        for (const char* name : {"zero.jpg", "zero2.jpg"})
            tree.symlink("/dev/zero", name);
        tree.symlink("/dev/random", "random.jpg");
        tree.symlink("/dev/urandom", "urandom.jpg");
        tree.fifo("pipe.jpg");
        tree.fifo("pipe2.jpg");
        socketAt("socket.jpg");
        tree.folder("folder.jpg");
        tree.folder("folder2.jpg");
    }

    // Empty files are all alike, and so are two giant sparse ones; two files 2^32 bytes
    // apart in size are not.
    void sizesAtTheEdges(PairSet& expected) {
        for (const char* name : {"empty/1.jpg", "empty/2.jpg", "empty/3.jpg"})
            tree.file(name, "");
        addPairs({"empty/1.jpg", "empty/2.jpg", "empty/3.jpg"}, expected);
        for (const char* name : {"giant/1.jpg", "giant/2.jpg"})
            sparse(name, 5LL << 30);
        addPairs({"giant/1.jpg", "giant/2.jpg"}, expected);
        sparse("wrap/small.jpg", 10);
        sparse("wrap/large.jpg", 10 + (1LL << 32));
    }

    // Deeper than a path can be long, and 100,000 entries in one folder.
    void deepAndWide(PairSet& expected) {
        tree.file(nestedFolders(3000) + "bottom.jpg", "deep down");
        tree.file("top.jpg", "deep down");
        addPairs({nestedFolders(3000) + "bottom.jpg", "top.jpg"}, expected);
        tree.folder("crowd");
        const int folder = ::open(tree.path("crowd").c_str(), O_PATH | O_DIRECTORY);
        for (int k = 0; k < 100000; ++k) {
            const std::string name = std::to_string(k) + (k % 10 == 0 ? ".jpg" : ".txt");
            const int out = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_EQ(::write(out, name.data(), name.size()), ssize_t(name.size()));
            ::close(out);
        }
        ::close(folder);
    }

    void sparse(const std::string& relative, std::int64_t size) {
        tree.file(relative, "");
        ASSERT_EQ(::truncate(tree.path(relative).c_str(), size), 0);
    }

    void socketAt(const std::string& relative) {
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = tree.path(relative);
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(listening);
    }

    std::pair<std::string, std::string> pairOnDisplay() const {
        const auto& state = controller.scanState();
        return std::minmax(files()[std::size_t(state.i)], files()[std::size_t(state.j)]);
    }
};

TEST_F(HostileTree, IsWalkedToItsEndShowingExactlyItsPairsOnce) {
    const PairSet expected = build(true);
    PairSet shown;
    std::size_t count = 0;
    for (controller.applicationOpenFile(tree.root()); controller.hasPairOnDisplay();
         controller.skip(), ++count)
        shown.insert(pairOnDisplay());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(count, expected.size()) << "some pair was shown twice";
    RecordProperty("pairs", static_cast<int>(count));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "kilobytes at the peak";
    RecordProperty("peakKilobytes", static_cast<int>(usage.ru_maxrss));
}

// Changes a file of its own group in the way the name says.
struct Change {
    const char* group;
    void (*apply)(TempTree&, const std::string& file, const std::string& copy);
};

const Change changes[] = {
    {"vanishes",
     [](TempTree& t, const std::string& f, const std::string&) { ::unlink(t.path(f).c_str()); }},
    {"changes", [](TempTree& t, const std::string& f,
                   const std::string&) { t.file(f, "CHANGES UNDER THE WALK"); }},
    {"becomes-a-folder",
     [](TempTree& t, const std::string& f, const std::string&) {
         ::unlink(t.path(f).c_str());
         t.folder(f);
     }},
    {"becomes-a-fifo",
     [](TempTree& t, const std::string& f, const std::string&) {
         ::unlink(t.path(f).c_str());
         t.fifo(f);
     }},
    {"becomes-a-link-to-its-copy",
     [](TempTree& t, const std::string& f, const std::string& c) {
         ::unlink(t.path(f).c_str());
         t.symlink(t.path(c), f);
     }},
};

// Each group's first file changes after the listing, its second after its pair is shown.
class ChangingUnderTheWalk : public HostileTree, public ScanObserver {
protected:
    void SetUp() override {
        for (const Change& change : changes)
            for (const char* copy : {"1.jpg", "2.jpg", "3.jpg"})
                tree.file(std::string(change.group) + "/" + copy, "changes under the walk");
        controller.setObserver(*this);
    }
    void phaseEnded(ScanPhase phase) override {
        if (phase == ScanPhase::listing)
            for (const Change& change : changes)
                apply(change, "1.jpg");
    }
    // What the test itself changes is no loss of the walk's.
    void apply(const Change& change, const char* file) {
        const std::string group = std::string(change.group) + "/";
        change.apply(tree, group + file, group + "3.jpg");
        before.names.erase(group + file);
        before.regular.erase(group + file);
    }
    TreeSnapshot before;
};

TEST_F(ChangingUnderTheWalk, LosesNothingWhateverTheAnswers) {
    build(false);
    before = snapshot(tree);
    controller.confirm(0);
    controller.applicationOpenFile(tree.root());
    std::set<std::string> changedOnDisplay;
    RandomAnswerer answerer(2024);
    while (controller.hasPairOnDisplay()) {
        const auto [left, right] = pairOnDisplay();
        ReadTally tally;
        EXPECT_EQ(compareContents(tree.path(left), tree.path(right), tally), Sameness::identical)
            << left << " and " << right << " were shown as a pair";
        for (const Change& change : changes)
            if (left.starts_with(change.group) && changedOnDisplay.insert(change.group).second)
                apply(change, "2.jpg");
        answerer.answer(controller);
    }
    expectNothingLost(before, snapshot(tree), answerer.walk(), "seed 2024");
    RecordProperty("answers", answerer.walk().answers);
}

} // namespace
} // namespace twinpics::testing
