// Arbitrary bytes through the reader of the single-instance socket, which takes bytes from any
// process of the user: it never crashes, hangs or reads out of bounds; a message it reads in
// full is exactly what the encoder writes for what it read; a part of a message is never
// malformed, and nothing that follows a malformed start mends it. The same bytes also make a
// hand-off (the type from the first byte, paths split at NUL bytes) that must read back as is.
#include "hand_off_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using twinpics::HandOff;
using twinpics::HandOffParse;

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

HandOffParse parse(const QByteArray& bytes) {
    HandOff ignored;
    return twinpics::parseHandOff(bytes, ignored);
}

void checkReader(const QByteArray& bytes) {
    HandOff read{1, {"/stale"}};
    const HandOffParse result = twinpics::parseHandOff(bytes, read);
    if (result == HandOffParse::complete) {
        require(twinpics::encodeHandOff(read) == bytes);
        require(parse(bytes.chopped(1)) == HandOffParse::incomplete);
    } else {
        require(read == HandOff{});
    }
    if (result != HandOffParse::incomplete)
        require(parse(bytes + 'x') == HandOffParse::malformed);
}

void checkRoundTrip(const QByteArray& bytes) {
    HandOff handOff;
    handOff.typeTag = std::int32_t(std::uint8_t(bytes[0]) % (HandOff::lastType + 2)) - 1;
    for (const QByteArray& path : bytes.mid(1).split('\0'))
        if (!path.isEmpty())
            handOff.paths.append(path);
    const QByteArray message = twinpics::encodeHandOff(handOff);
    require(!message.isEmpty());
    HandOff read;
    require(twinpics::parseHandOff(message, read) == HandOffParse::complete && read == handOff);
    for (qsizetype size : {qsizetype(0), message.size() / 2, message.size() - 1})
        require(parse(message.left(size)) == HandOffParse::incomplete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkReader(bytes);
    checkRoundTrip(bytes);
    return 0;
}
