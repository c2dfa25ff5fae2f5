/*
 * Writes a tree shape to disk and returns a summary of it. writeTree plans every file from the
 * seeded generator, shuffles the plan, and writes the files in that order, filesPerFolder to a
 * leaf folder. Each leaf folder's nested path spells the leaf's number in base fan-out.
 * ContentMaker builds each file's bytes from one shared random pool, keyed by the file's content
 * number, so files that share a number get the same bytes. The summary comes from the plan, not
 * from reading the files back.
 */
#include "tree_writer.h"

#include "bench_random.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace twinpics::bench {
namespace {

// Files must be no larger than this, since make draws its offset below poolSize − size + 1.
constexpr std::uint64_t poolSize = 16 << 20; // larger than any file made from it
// Every block of 4 KiB past the shared prefix carries the content's number, so that two
// different contents differ throughout and not only at one end.
constexpr std::uint64_t stampStride = 4096;
// Stamps start 16 bytes into their block, so the first one falls after the magic at offset 0.
constexpr std::uint64_t stampOffset = 16;
// Nonzero, so a near copy's last byte always differs from its base.
constexpr std::uint8_t nearCopyFlip = 0x5a;

// One file to write: its population index, the content number that picks its bytes, its size, and
// the XOR applied to its last byte (0 for none).
struct PlannedFile {
    std::uint32_t population = 0;
    std::uint64_t content = 0;
    std::uint64_t size = 0;
    std::uint8_t lastByteFlip = 0;
};

// Picks nearCopies distinct unique files through a partial Fisher–Yates shuffle of their indices.
// Groups follow the unique files, so indices below unique, counted from firstUnique, only reach
// unique files.
void addNearCopies(const Population& population, std::size_t firstUnique,
                   std::vector<PlannedFile>& files, Random& random) {
    if (population.nearCopies > population.unique)
        throw std::runtime_error("more near copies than unique files to take them from");
    std::vector<std::uint64_t> bases(population.unique);
    std::iota(bases.begin(), bases.end(), 0);
    for (std::uint64_t k = 0; k < population.nearCopies; ++k) {
        std::swap(bases[k], bases[k + random.below(population.unique - k)]);
        // Copies the whole plan, size and content included, so the near copy differs from its base
        // in the last byte only.
        PlannedFile near = files[firstUnique + bases[k]];
        near.lastByteFlip = nearCopyFlip;
        files.push_back(near);
    }
}

// Every file of the tree, in no particular order yet.
std::vector<PlannedFile> planFiles(const TreeShape& shape, Random& random) {
    std::vector<PlannedFile> files;
    // Content numbers run across all populations, so two populations never share a content.
    std::uint64_t content = 0;
    for (std::uint32_t p = 0; p < shape.populations.size(); ++p) {
        const Population& population = shape.populations[p];
        auto draw = [&] { return random.logUniform(population.size.min, population.size.max); };
        const std::size_t firstUnique = files.size();
        for (std::uint64_t k = 0; k < population.unique; ++k)
            files.push_back({p, content++, draw(), 0});
        for (const Groups& groups : population.groups)
            for (std::uint64_t g = 0; g < groups.count; ++g)
                files.insert(files.end(), groups.copies, PlannedFile{p, content++, draw(), 0});
        addNearCopies(population, firstUnique, files, random);
    }
    return files;
}

// Fisher–Yates shuffle from the back, so planned groups end up scattered over the folders.
void shuffle(std::vector<PlannedFile>& files, Random& random) {
    for (std::size_t k = files.size(); k > 1; --k)
        std::swap(files[k - 1], files[random.below(k)]);
}

TreeSummary summarize(const TreeShape& shape, const std::vector<PlannedFile>& files) {
    TreeSummary summary;
    std::unordered_map<std::uint64_t, std::uint64_t> copiesOf; // candidate content => files
    for (const PlannedFile& file : files) {
        ++summary.files;
        summary.bytes += file.size;
        if (!shape.populations[file.population].candidate)
            continue;
        ++summary.candidates;
        // The key doubles the content and adds 1 for flipped files, which keeps near copies apart
        // from their bases. Each file pairs with every earlier file of its key, so a group of 3
        // adds 0+1+2 = 3 pairs.
        summary.pairs += copiesOf[file.content * 2 + (file.lastByteFlip != 0)]++;
    }
    // Same layout arithmetic writeTree uses; the root folder dir itself is not counted.
    summary.folders = folderCount(files.size(), shape.layout);
    return summary;
}

// The bytes of each file: a slice of one random pool, chosen by the content's number, with
// the population's shared prefix and magic laid over it and the content's number stamped in.
class ContentMaker {
public:
    // Fills the pool 8 bytes at a time; poolSize is a multiple of 8, so no partial word is left
    // over.
    explicit ContentMaker(std::uint64_t seed) : seed_(seed), pool_(poolSize) {
        Random random(seed);
        for (std::uint64_t at = 0; at < poolSize; at += 8) {
            const std::uint64_t word = random.next();
            std::memcpy(pool_.data() + at, &word, 8);
        }
    }

    const std::vector<char>& make(const Population& population, const PlannedFile& file) {
        buffer_.resize(file.size);
        // The offset depends only on the seed, the content number and the size, so equal plans
        // read the same slice.
        const std::uint64_t offset = Random(seed_ ^ (file.content * 0x2545f4914f6cdd1dULL)).next() %
                                     (poolSize - file.size + 1);
        std::memcpy(buffer_.data(), pool_.data() + offset, file.size);
        const std::uint64_t shared = std::min(population.sharedPrefix, file.size);
        // The shared prefix always comes from the pool's start, and the magic written next
        // overrides its first bytes.
        std::memcpy(buffer_.data(), pool_.data(), shared);
        std::memcpy(buffer_.data(), population.magic.data(),
                    std::min<std::uint64_t>(population.magic.size(), file.size));
        // Rounds shared up to a whole block so that no stamp lands in the prefix. E.g.
        // sharedPrefix 4096 puts stamps at 4112, 8208 and so on; with no prefix, files under 24
        // bytes get no stamp.
        const std::uint64_t firstStamp = (shared + stampStride - 1) / stampStride * stampStride;
        for (std::uint64_t at = firstStamp + stampOffset; at + 8 <= file.size; at += stampStride)
            std::memcpy(buffer_.data() + at, &file.content, 8);
        if (file.lastByteFlip != 0)
            buffer_.back() = static_cast<char>(buffer_.back() ^ file.lastByteFlip);
        // The buffer is reused, so the caller must finish with it before calling make again.
        return buffer_;
    }

private:
    std::uint64_t seed_;
    std::vector<char> pool_;
    std::vector<char> buffer_;
};

// The folder of a leaf, relative to the tree: one level per digit in base fan-out.
std::string leafFolder(std::uint64_t leaf, std::uint64_t span, const Layout& layout) {
    std::string folder;
    for (;; span /= layout.fanout) {
        folder += 'd';
        folder += std::to_string(leaf / span % layout.fanout);
        if (span == 1)
            return folder;
        folder += '/';
    }
}

} // namespace

void failWithErrno(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void makeFolders(const std::string& path) {
    // Starts searching at 1 so that a leading '/' never yields an empty prefix. The last pass,
    // with npos, creates the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // Folders that already exist are accepted, so leaves under a shared parent can be created
        // one after another.
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            failWithErrno(prefix);
        if (slash == std::string::npos)
            return;
    }
}

void writeNewFile(const std::string& path, const char* data, std::uint64_t size) {
    // O_EXCL makes an existing file an error instead of overwriting it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        failWithErrno(path);
    // Loops because write may write fewer bytes than asked, and retries after EINTR.
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote < 0 && errno != EINTR)
            failWithErrno(path);
        done += wrote < 0 ? 0 : static_cast<std::uint64_t>(wrote);
    }
    if (::close(fd) != 0)
        failWithErrno(path);
}

TreeSummary writeTree(const TreeShape& shape, const std::string& dir, std::uint64_t seed) {
    // Fails if dir already exists, so files from an earlier tree never mix in.
    if (::mkdir(dir.c_str(), 0755) != 0)
        failWithErrno(dir);
    Random random(seed);
    std::vector<PlannedFile> files = planFiles(shape, random);
    shuffle(files, random);
    ContentMaker maker(seed);
    const Layout& layout = shape.layout;
    const std::uint64_t leaves = (files.size() + layout.filesPerFolder - 1) / layout.filesPerFolder;
    // Uses the same leaf count and top span as folderCount, so the folders made match the summary.
    const std::uint64_t span = topSpan(leaves, layout);
    std::string folder;
    char number[32];
    for (std::uint64_t k = 0; k < files.size(); ++k) {
        // Opens a new leaf every filesPerFolder files of the shuffled plan.
        if (k % layout.filesPerFolder == 0) {
            folder = dir + "/" + leafFolder(k / layout.filesPerFolder, span, layout);
            makeFolders(folder);
        }
        const Population& population = shape.populations[files[k].population];
        // The index is unique over the tree and zero-padded to seven digits, so no two names
        // collide.
        std::snprintf(number, sizeof number, "%07llu.", static_cast<unsigned long long>(k));
        // Each extension draw comes after all planning and shuffling, from the same generator.
        const std::string_view extension =
            population.extensions[random.below(population.extensions.size())];
        const std::string path =
            folder + "/" + std::string(population.namePrefix) + number + std::string(extension);
        const std::vector<char>& bytes = maker.make(population, files[k]);
        writeNewFile(path, bytes.data(), bytes.size());
    }
    return summarize(shape, files);
}

} // namespace twinpics::bench
