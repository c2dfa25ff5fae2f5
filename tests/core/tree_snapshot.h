#pragma once

#include "controller.h"
#include "temp_tree.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>

namespace twinpics::testing {

// What a tree holds: every entry by relative path, and what the regular files hold, as a
// digest (links not followed, folders reached through links not entered). Files past
// 64 MiB are known by their size and their first and last MiB, so that giant test files
// cost no full read.
struct TreeSnapshot {
    std::map<std::string, std::string> regular;
    std::set<std::string> names;
};

TreeSnapshot snapshot(const TempTree& tree);

// A walk to its end with answers drawn from a seeded generator: left, right or skip.
struct RandomWalk {
    std::string answers;                       // L, R and S, in order
    std::set<std::string> answeredForDeletion; // relative paths
};

// Answers one pair at a time, at random.
class RandomAnswerer {
public:
    explicit RandomAnswerer(std::uint64_t seed) : random_(seed) {}
    // Answers the pair on display.
    void answer(Controller& controller);
    const RandomWalk& walk() const { return walk_; }

private:
    std::mt19937_64 random_;
    RandomWalk walk_;
};

RandomWalk walkAnsweringAtRandom(Controller& controller, std::uint64_t seed);

// Every content of before still in a regular file of after, and every name gone one the
// walk answered with a deletion.
void expectNothingLost(const TreeSnapshot& before, const TreeSnapshot& after,
                       const RandomWalk& walk, const std::string& trace);

} // namespace twinpics::testing
