/*
 * Computes XXH3-128 digests of a whole buffer at once or, through DigestStream, of bytes added
 * block by block. Both paths map the library's halves into Digest in the same low and high order.
 */
#include "digest.h"

#include <new>
#include <xxhash.h>

namespace twinpics {
namespace {

Digest fromHash(XXH128_hash_t hash) {
    return {hash.low64, hash.high64};
}

} // namespace

Digest digestOf(const char* bytes, std::size_t size) {
    return fromHash(XXH3_128bits(bytes, size));
}

DigestStream::DigestStream()
    : state_(XXH3_createState(), [](XXH3_state_s* state) { XXH3_freeState(state); }) {
    // A null state means the library could not allocate one; throwing keeps any stream from
    // holding a null state.
    if (!state_)
        throw std::bad_alloc();
    XXH3_128bits_reset(state_.get());
}

DigestStream::~DigestStream() = default;

void DigestStream::add(const char* bytes, std::size_t size) {
    XXH3_128bits_update(state_.get(), bytes, size);
}

Digest DigestStream::digest() const {
    return fromHash(XXH3_128bits_digest(state_.get()));
}

} // namespace twinpics
