#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct XXH3_state_s;

namespace twinpics {

// A 128-bit digest of some bytes (XXH3-128). Equal digests make equal bytes very likely,
// never certain; different digests make them certainly different.
struct Digest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const Digest&, const Digest&) = default;
};

Digest digestOf(const char* bytes, std::size_t size);

// A digest taken block by block.
class DigestStream {
public:
    DigestStream();
    ~DigestStream();
    DigestStream(const DigestStream&) = delete;
    DigestStream& operator=(const DigestStream&) = delete;

    void add(const char* bytes, std::size_t size);
    Digest digest() const;

private:
    std::unique_ptr<XXH3_state_s, void (*)(XXH3_state_s*)> state_;
};

} // namespace twinpics
