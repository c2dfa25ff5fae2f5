// The big tree: files so large that reading them whole dominates.
#include "bench_random.h"
#include "tree_writer.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace twinpics::bench {
namespace {

// Each sparse file claims 4 GiB but stores only its header and perhaps one last byte, so reading
// it whole costs far more than it takes on disk.
constexpr std::uint64_t sparseSize = 4ULL << 30;
constexpr std::uint64_t randomSize = 300ULL << 20;
// 300 MiB is exactly 300 chunks of 1 MiB, so the write loop never runs past randomSize.
constexpr std::uint64_t chunkSize = 1 << 20;

void writeAt(int fd, const std::string& path, const void* data, std::size_t size,
             std::uint64_t offset) {
    if (::pwrite(fd, data, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        failWithErrno(path);
}

// A file of sparseSize bytes, all holes but the header and, when not 0, the last byte.
void writeSparse(const std::string& path, const std::vector<char>& header, char lastByte) {
    // O_EXCL makes an existing file an error, so the tree only goes into new paths.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        failWithErrno(path);
    writeAt(fd, path, header.data(), header.size(), 0);
    // Extending after the header write leaves everything past 4096 bytes a hole.
    if (::ftruncate(fd, static_cast<off_t>(sparseSize)) != 0)
        failWithErrno(path);
    // The last-byte pair ends in 1 and 2, so only a comparison that reaches the final byte tells
    // them apart.
    if (lastByte != 0)
        writeAt(fd, path, &lastByte, 1, sparseSize - 1);
    if (::close(fd) != 0)
        failWithErrno(path);
}

// Two files of the same randomSize random bytes.
void writeRandomPair(const std::string& first, const std::string& second, Random& random) {
    const int fds[2] = {::open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644),
                        ::open(second.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (fds[0] < 0 || fds[1] < 0)
        failWithErrno(fds[0] < 0 ? first : second);
    // 131072 words make 1 MiB, and the same chunk goes to both files, so they stay identical.
    std::vector<std::uint64_t> chunk(chunkSize / 8);
    for (std::uint64_t at = 0; at < randomSize; at += chunkSize) {
        for (std::uint64_t& word : chunk)
            word = random.next();
        writeAt(fds[0], first, chunk.data(), chunkSize, at);
        writeAt(fds[1], second, chunk.data(), chunkSize, at);
    }
    if (::close(fds[0]) != 0 || ::close(fds[1]) != 0)
        failWithErrno(first);
}

} // namespace

// mkdir fails when DIR exists, so DIR must be new.
TreeSummary writeGiants(const std::string& dir, std::uint64_t seed) {
    if (::mkdir(dir.c_str(), 0755) != 0)
        failWithErrno(dir);
    makeFolders(dir + "/sparse");
    makeFolders(dir + "/random");
    Random random(seed);
    std::vector<char> header(4096);
    for (char& byte : header)
        byte = static_cast<char>(random.next());
    // A fixed four-byte start replaces the first random bytes; the rest of the header comes from
    // the seed.
    std::memcpy(header.data(), "\xff\xd8\xff\xe1", 4);
    writeSparse(dir + "/sparse/same-1.jpg", header, 0);
    writeSparse(dir + "/sparse/same-2.jpg", header, 0);
    writeSparse(dir + "/sparse/last-byte-1.jpg", header, 1);
    writeSparse(dir + "/sparse/last-byte-2.jpg", header, 2);
    writeRandomPair(dir + "/random/same-1.jpg", dir + "/random/same-2.jpg", random);
    // Six files in two folders, all candidates, with two identical pairs: sparse/same and
    // random/same.
    return {6, 2, 6, 2, 4 * sparseSize + 2 * randomSize};
}

} // namespace twinpics::bench
