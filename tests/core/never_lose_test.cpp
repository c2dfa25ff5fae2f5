// The property a duplicate remover is trusted for: whatever the answers, every content that
// was there is still there afterwards, in at least one regular file, and only files the
// user answered with a deletion are gone. Checked on generated trees of many shapes, each
// walked with random answers; a failure names the seed and the answers.
#include "controller_fixture.h"
#include "tree_snapshot.h"

#include <gmock/gmock.h>
#include <random>

namespace twinpics::testing {
namespace {

struct Shape {
    const char* name;
    int sets;        // contents that have copies
    int maxCopies;   // 2 to this many copies of each
    bool links;      // hard and symbolic links between copies, links to folders
    bool nearMisses; // files of a copy's size that differ in one byte
    bool ask;        // the question on, answered Yes
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

class TreeMaker {
public:
    TreeMaker(TempTree& tree, std::uint64_t seed) : tree_(tree), random_(seed) {}

    void make(const Shape& shape) {
        for (int set = 0; set < shape.sets; ++set) {
            const std::string contents = randomBytes(sizeFor(set));
            const int copies = between(2, shape.maxCopies);
            std::vector<std::string> names;
            for (int copy = 0; copy < copies; ++copy)
                names.push_back(place(contents, set, copy));
            if (shape.links)
                link(names, set);
            if (shape.nearMisses)
                nearMiss(contents, set);
        }
        if (shape.links)
            tree_.symlink("..", "f0/up.jpg"); // a link to a folder, named as a picture
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    // Few sizes, so that files of one size that differ are common.
    std::size_t sizeFor(int set) { return 1000 + 7 * static_cast<std::size_t>(set % 5); }

    std::string randomBytes(std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(between(0, 255));
        return bytes;
    }

    std::string place(const std::string& contents, int set, int copy) {
        const std::string name = "f" + std::to_string(between(0, 5)) + "/s" + std::to_string(set) +
                                 "c" + std::to_string(copy) + ".jpg";
        tree_.file(name, contents);
        return name;
    }

    void link(const std::vector<std::string>& names, int set) {
        const std::string& target = names[static_cast<std::size_t>(between(0, 1))];
        tree_.hardLink(target, "f6/hard" + std::to_string(set) + ".jpg");
        tree_.symlink(tree_.path(names.back()), "f7/soft" + std::to_string(set) + ".jpg");
    }

    void nearMiss(std::string contents, int set) {
        const std::size_t at[] = {0, contents.size() / 2, contents.size() - 1};
        const std::size_t where = at[between(0, 2)];
        contents[where] = static_cast<char>(contents[where] ^ 1);
        tree_.file("f8/near" + std::to_string(set) + ".jpg", contents);
    }

    TempTree& tree_;
    std::mt19937_64 random_;
};

class NeverLosesAFile : public ::testing::TestWithParam<Shape> {};

TEST_P(NeverLosesAFile, WhateverTheAnswers) {
    const Shape& shape = GetParam();
    std::size_t files = 0, answers = 0, deletions = 0;
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        TempTree tree;
        TreeMaker(tree, seed).make(shape);
        const TreeSnapshot before = snapshot(tree);

        RecordingControls controls;
        Controller controller(controls.outlets());
        controller.confirm(shape.ask ? 1 : 0);
        controls.alertAnswers.assign(10000, 1);
        controller.applicationOpenFile(tree.root());
        const RandomWalk walk = walkAnsweringAtRandom(controller, seed * 7919);
        const std::string trace = "seed " + std::to_string(seed);
        expectNothingLost(before, snapshot(tree), walk, trace);
        EXPECT_THAT(controls.failures, ::testing::IsEmpty())
            << trace << ", answers " << walk.answers;
        files += before.regular.size();
        answers += walk.answers.size();
        deletions += walk.answeredForDeletion.size();
    }
    RecordProperty("files", static_cast<int>(files));
    RecordProperty("answers", static_cast<int>(answers));
    RecordProperty("deletions", static_cast<int>(deletions));
}

INSTANTIATE_TEST_SUITE_P(Shapes, NeverLosesAFile,
                         ::testing::Values(Shape{"pairs", 12, 2, false, false, false},
                                           Shape{"many copies", 4, 30, false, false, false},
                                           Shape{"links between copies", 8, 5, true, false, false},
                                           Shape{"near misses", 8, 3, false, true, false},
                                           Shape{"everything, asked", 8, 8, true, true, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

} // namespace
} // namespace twinpics::testing
