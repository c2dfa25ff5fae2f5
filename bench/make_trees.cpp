// twinpics-make-trees: writes one of the benchmark trees, the same bytes for the same seed.
//
//   twinpics-make-trees [--seed N] [--scale F] TREE DIR    write the tree into DIR (new)
//   twinpics-make-trees [--seed N] [--scale F] --key TREE  print the tree's key only
//   twinpics-make-trees --list                             name the trees
//
// --scale multiplies the number of files (not their sizes), for a quick trial. After the
// tree is written, prints the key and name=value lines: type (twinpics-walk's --type),
// files, folders, entries, candidates (the files of that type), pairs (the pairs of
// identical candidates, the lines twinpics-walk must print) and bytes.
#include "tree_shapes.h"
#include "tree_writer.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace twinpics::bench;

// Raise it whenever a tree's bytes or names change, so that trees kept from before are made
// anew.
constexpr int treeFormat = 1;

constexpr int exitUsage = 2;

const char* const usage = "usage: twinpics-make-trees [--seed N] [--scale F] TREE DIR\n"
                          "       twinpics-make-trees [--seed N] [--scale F] --key TREE\n"
                          "       twinpics-make-trees --list\n";

struct Arguments {
    std::uint64_t seed = 1;
    double scale = 1;
    bool keyOnly = false;
    bool list = false;
    std::string tree;
    std::string dir;
};

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    int k = 1;
    for (; k < argc && argv[k][0] == '-'; ++k) {
        const std::string_view option = argv[k];
        if (option == "--key" || option == "--list") {
            (option == "--key" ? arguments.keyOnly : arguments.list) = true;
        } else if ((option == "--seed" || option == "--scale") && k + 1 < argc) {
            char* end = nullptr;
            if (option == "--seed")
                arguments.seed = std::strtoull(argv[++k], &end, 10);
            else
                arguments.scale = std::strtod(argv[++k], &end);
            if (*end != '\0' || arguments.scale <= 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    const int operands = arguments.list ? 0 : arguments.keyOnly ? 1 : 2;
    if (argc - k != operands)
        return std::nullopt;
    if (operands >= 1)
        arguments.tree = argv[k];
    if (operands == 2)
        arguments.dir = argv[k + 1];
    return arguments;
}

std::string keyOf(const Arguments& arguments) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", arguments.scale);
    return "twinpics-make-trees format=" + std::to_string(treeFormat) + " tree=" + arguments.tree +
           " seed=" + std::to_string(arguments.seed) + " scale=" + scale;
}

void printSummary(const TreeShape& shape, const TreeSummary& summary) {
    std::printf("type=%s\nfiles=%llu\nfolders=%llu\nentries=%llu\ncandidates=%llu\npairs=%llu\n"
                "bytes=%llu\n",
                std::string(shape.type).c_str(), static_cast<unsigned long long>(summary.files),
                static_cast<unsigned long long>(summary.folders),
                static_cast<unsigned long long>(summary.files + summary.folders),
                static_cast<unsigned long long>(summary.candidates),
                static_cast<unsigned long long>(summary.pairs),
                static_cast<unsigned long long>(summary.bytes));
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::fputs(usage, stderr);
        return exitUsage;
    }
    const std::vector<TreeShape> shapes = treeShapes(arguments->scale);
    if (arguments->list) {
        for (const TreeShape& shape : shapes)
            std::printf("%s\n", std::string(shape.name).c_str());
        return 0;
    }
    const TreeShape* shape = nullptr;
    for (const TreeShape& candidate : shapes)
        if (candidate.name == arguments->tree)
            shape = &candidate;
    if (!shape) {
        std::fprintf(stderr, "twinpics-make-trees: no tree named '%s' (see --list)\n",
                     arguments->tree.c_str());
        return exitUsage;
    }
    std::printf("%s\n", keyOf(*arguments).c_str());
    if (arguments->keyOnly)
        return 0;
    try {
        const TreeSummary summary = shape->giants
                                        ? writeGiants(arguments->dir, arguments->seed)
                                        : writeTree(*shape, arguments->dir, arguments->seed);
        printSummary(*shape, summary);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "twinpics-make-trees: %s\n", error.what());
        return 1;
    }
    return 0;
}
