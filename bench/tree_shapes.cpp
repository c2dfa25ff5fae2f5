/*
 * Lists the benchmark and test tree shapes and works out how their files nest into folders.
 * treeShapes writes each shape at full size, and scale then multiplies every file count by the
 * factor. When a shape sets entries, fillToEntries solves for the last population's file count
 * using folderCount. folderCount walks the levels that topSpan sizes, and the tree writer uses the
 * same two functions to place files.
 */
#include "tree_shapes.h"

#include <cmath>

namespace twinpics::bench {
namespace {

constexpr std::uint64_t kib = 1024;
constexpr std::uint64_t mib = 1024 * kib;

constexpr std::string_view jpegMagic = "\xff\xd8\xff\xe1";
constexpr std::string_view tiffMagic{"II*\0", 4};
constexpr std::string_view pngMagic = "\x89PNG";
constexpr SizeRange photoSizes{10 * kib, 400 * kib};

// Rounds to the nearest count, but a nonzero count never becomes 0, so every population and group
// survives a tiny factor; e.g. 5 × 0.01 = 0.05 rounds to 0 and is raised to 1.
std::uint64_t scaled(std::uint64_t count, double scale) {
    if (count == 0)
        return 0;
    const auto result =
        static_cast<std::uint64_t>(std::llround(static_cast<double>(count) * scale));
    return result == 0 ? 1 : result;
}

// Counts grouped copies and near copies too; e.g. 600 unique, 60 near copies and groups
// {2,40},{3,20},{4,5} give 600+60+80+60+20 = 820.
std::uint64_t filesOf(const Population& population) {
    std::uint64_t files = population.unique + population.nearCopies;
    for (const Groups& groups : population.groups)
        files += groups.copies * groups.count;
    return files;
}

// Sets the last population's files so that the tree has shape.entries entries.
void fillToEntries(TreeShape& shape) {
    std::uint64_t others = 0;
    for (std::size_t k = 0; k + 1 < shape.populations.size(); ++k)
        others += filesOf(shape.populations[k]);
    std::uint64_t files = shape.entries;
    // Each round sets files to entries less the folders the current guess of files needs, starting
    // from entries itself.
    for (int round = 0; round < 32; ++round)
        files = shape.entries - folderCount(files, shape.layout);
    Population& last = shape.populations.back();
    // Unsigned, so the other populations together must not hold more files than the layout leaves
    // room for.
    const std::uint64_t own = files - others;
    // A twentieth of the files become pairs, so a tenth are paired; e.g. 1000 files give 50 pairs
    // and 900 unique.
    const std::uint64_t pairs = own / 20;
    // Replaces any groups the shape listed for this population.
    last.groups = {{2, pairs}};
    last.unique = own - 2 * pairs;
}

void scale(TreeShape& shape, double factor) {
    for (Population& population : shape.populations) {
        population.unique = scaled(population.unique, factor);
        population.nearCopies = scaled(population.nearCopies, factor);
        for (Groups& groups : population.groups)
            groups.count = scaled(groups.count, factor);
    }
    // Shapes with entries 0 keep their populations exactly as scaled.
    shape.entries = scaled(shape.entries, factor);
    if (shape.entries != 0)
        fillToEntries(shape);
}

Population photos(std::uint64_t unique, std::vector<Groups> groups) {
    return {"IMG_", {"jpg"}, jpegMagic, photoSizes, unique, std::move(groups), 0, 0, true};
}

} // namespace

// Returns the largest power of fanout that is below leaves, or 1 when leaves ≤ fanout; e.g. fanout
// 10 and 950 leaves give 100, so the top level has 10 folders.
std::uint64_t topSpan(std::uint64_t leaves, const Layout& layout) {
    std::uint64_t span = 1;
    while (span * layout.fanout < leaves)
        span *= layout.fanout;
    return span;
}

std::uint64_t folderCount(std::uint64_t files, const Layout& layout) {
    const std::uint64_t leaves = (files + layout.filesPerFolder - 1) / layout.filesPerFolder;
    if (leaves == 0)
        return 0;
    std::uint64_t folders = 0;
    // Adds up each level's folders from the top down to the leaves, which count too; for 950
    // leaves and fanout 10 this gives 10 + 95 + 950 = 1055.
    for (std::uint64_t span = topSpan(leaves, layout);; span /= layout.fanout) {
        folders += (leaves + span - 1) / span; // the folders of this level
        if (span == 1)
            return folders;
    }
}

std::vector<TreeShape> treeShapes(double factor) {
    const Layout photoLayout{100, 10};
    // Counts are for factor 1. For "wide", the 0 unique files of its second population are
    // replaced by fillToEntries, because entries is set.
    std::vector<TreeShape> shapes{
        {"photos", "jpeg", photoLayout, {photos(90000, {{2, 2000}, {3, 2000}})}, 0, false},
        {"scanner",
         "tiff",
         photoLayout,
         {{"scan_", {"tiff"}, tiffMagic, {mib, mib}, 4990, {{2, 10}}, 0, 4 * kib, true}},
         0,
         false},
        {"burst", "jpeg", photoLayout, {photos(5000, {{10, 500}})}, 0, false},
        {"burst40", "jpeg", photoLayout, {photos(5000, {{40, 500}})}, 0, false},
        {"big", "jpeg", photoLayout, {}, 0, true},
        {"wide",
         "png",
         {20, 8},
         {{"icon_", {"png"}, pngMagic, {kib, 128 * kib}, 18000, {{2, 400}, {3, 400}}, 0, 0, true},
          {"file_",
           {"txt", "c", "h", "o", "html", "json", "xml", "md", "py", "js", "css", "log"},
           "",
           {64, 16 * kib},
           0,
           {},
           0,
           0,
           false}},
         1000000,
         false},
        // Small and quick, for the tests: every spelling of the JPEG extensions, names that
        // only look like them, copies in groups of up to four and near copies.
        {"sample",
         "jpeg",
         {12, 4},
         {{"img_",
           {"jpg", "jpeg", "JPG", "JPEG"},
           jpegMagic,
           {kib, 20000},
           600,
           {{2, 40}, {3, 20}, {4, 5}},
           60,
           0,
           true},
          {"doc_",
           {"txt", "dat", "png", "gif", "Jpg", "jpe", "tif", "json"},
           "",
           {64, 4 * kib},
           2700,
           {{2, 150}},
           0,
           0,
           false}},
         0,
         false},
    };
    for (TreeShape& shape : shapes)
        scale(shape, factor);
    return shapes;
}

} // namespace twinpics::bench
