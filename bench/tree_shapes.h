#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// What the benchmark trees hold: kinds of files, how their contents repeat, and how the
// folders nest. tree_writer.h turns a shape into files.
namespace twinpics::bench {

// Sizes spread evenly on a log scale from min to max; min == max gives one size.
struct SizeRange {
    std::uint64_t min = 0;
    std::uint64_t max = 0;
};

// A group of identical files: `copies` files of one content, `count` such groups.
struct Groups {
    std::uint32_t copies = 0;
    std::uint64_t count = 0;
};

// One kind of file in a tree.
struct Population {
    std::string_view namePrefix;
    std::vector<std::string_view> extensions; // one picked at random per file
    std::string_view magic;                   // the first bytes of every file
    SizeRange size;
    std::uint64_t unique = 0; // contents held by one file only
    std::vector<Groups> groups;
    // Files of a unique file's size and bytes but for the last byte, each from another one.
    std::uint64_t nearCopies = 0;
    // Leading bytes that are the same in every file (stamps that tell files apart follow).
    std::uint64_t sharedPrefix = 0;
    bool candidate = false; // of the image type twinpics-walk is asked for
};

// Files fill leaf folders in order, filesPerFolder each; leaves nest fanout to a folder.
struct Layout {
    std::uint64_t filesPerFolder = 100;
    std::uint64_t fanout = 10;
};

struct TreeShape {
    std::string_view name;
    std::string_view type; // twinpics-walk's --type
    Layout layout;
    std::vector<Population> populations;
    // When set, the last population's unique files are as many as make this many entries,
    // files and folders together, a tenth of them in pairs.
    std::uint64_t entries = 0;
    bool giants = false; // the sparse giants and the random pair (writeGiants)
};

// Every tree, with the counts of files (not their sizes) multiplied by scale.
std::vector<TreeShape> treeShapes(double scale);

// The leaves below one folder of the top level, for a tree of this many leaf folders: each
// level down divides it by the fan-out, down to 1 at the leaves.
std::uint64_t topSpan(std::uint64_t leaves, const Layout& layout);

// The folders the layout makes for this many files.
std::uint64_t folderCount(std::uint64_t files, const Layout& layout);

} // namespace twinpics::bench
