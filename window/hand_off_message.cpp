/*
 * Builds and reads the hand-off message that a later launch sends over the socket. encodeHandOff
 * checks every field and the size limit before writing anything, so it returns either a whole
 * message or an empty one. parseHandOff is called again with everything received so far. Reader
 * walks that buffer from its start and reports incomplete whenever the next item has not fully
 * arrived. parsePaths collects views, which are copied into handOff only once the whole message
 * parses.
 */
#include "hand_off_message.h"

#include <QByteArrayView>
#include <QtEndian>

#include <optional>

namespace twinpics {
namespace {

const QByteArray header = "TWINPICS 2\n";
constexpr qsizetype numberBytes = 4;

void appendNumber(QByteArray& out, quint32 value) {
    char bytes[numberBytes];
    qToBigEndian(value, bytes);
    out.append(bytes, numberBytes);
}

// Accepts noType (-1) through lastType (3); any other tag cannot be encoded and makes a received
// message malformed.
bool validTag(std::int32_t tag) {
    return tag >= HandOff::noType && tag <= HandOff::lastType;
}

bool validPath(QByteArrayView path) {
    return !path.isEmpty() && !path.contains('\0');
}

// Takes numbers and byte strings from the front of what has arrived so far; nothing when the
// next item has not arrived in full yet.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    std::optional<quint32> number() {
        const auto bytes = take(numberBytes);
        if (!bytes)
            return std::nullopt;
        return qFromBigEndian<quint32>(bytes->data());
    }

    // Leaves offset_ unmoved when fewer than size bytes remain.
    std::optional<QByteArrayView> take(qsizetype size) {
        if (bytes_.size() - offset_ < size)
            return std::nullopt;
        const QByteArrayView taken = bytes_.sliced(offset_, size);
        offset_ += size;
        return taken;
    }

    // How many more bytes a message may hold after what has been taken.
    qsizetype room() const { return maxHandOffBytes - offset_; }
    bool atEnd() const { return offset_ == bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype offset_ = 0;
};

// Paths stay views until the message is complete: a long message is read again each time
// more of it arrives.
HandOffParse parsePaths(Reader& reader, quint32 count, QList<QByteArrayView>& paths) {
    for (quint32 n = 0; n < count; ++n) {
        const auto length = reader.number();
        if (!length)
            return HandOffParse::incomplete;
        // The length is judged before its bytes arrive: one larger than the room left can never
        // fit, so it is malformed now rather than incomplete forever.
        if (*length == 0 || qint64(*length) > reader.room())
            return HandOffParse::malformed;
        const auto path = reader.take(qsizetype(*length));
        if (!path)
            return HandOffParse::incomplete;
        if (!validPath(*path))
            return HandOffParse::malformed;
        paths.append(*path);
    }
    // Bytes after the last path make the message malformed.
    return reader.atEnd() ? HandOffParse::complete : HandOffParse::malformed;
}

} // namespace

QByteArray encodeHandOff(const HandOff& handOff) {
    if (!validTag(handOff.typeTag))
        return {};
    qsizetype size = header.size() + 2 * numberBytes;
    for (const QByteArray& path : handOff.paths) {
        if (!validPath(path))
            return {};
        size += numberBytes + path.size();
        // Checked after each path, so a huge list stops as soon as the total passes the limit.
        if (size > maxHandOffBytes)
            return {};
    }
    QByteArray message;
    message.reserve(size);
    message.append(header);
    appendNumber(message, quint32(handOff.typeTag));
    appendNumber(message, quint32(handOff.paths.size()));
    for (const QByteArray& path : handOff.paths) {
        appendNumber(message, quint32(path.size()));
        message.append(path);
    }
    return message;
}

HandOffParse parseHandOff(const QByteArray& message, HandOff& handOff) {
    handOff = {};
    if (message.size() > maxHandOffBytes)
        return HandOffParse::malformed;
    // Compares only as much of the header as has arrived: "TWIN" alone goes on as incomplete,
    // while a wrong first byte is malformed at once.
    const qsizetype head = std::min(message.size(), header.size());
    if (QByteArrayView(message).first(head) != QByteArrayView(header).first(head))
        return HandOffParse::malformed;
    Reader reader(message);
    if (!reader.take(header.size()))
        return HandOffParse::incomplete;
    const auto tag = reader.number();
    if (!tag)
        return HandOffParse::incomplete;
    if (!validTag(std::int32_t(*tag)))
        return HandOffParse::malformed;
    const auto count = reader.number();
    if (!count)
        return HandOffParse::incomplete;
    // Each path takes at least its length and one byte.
    if (qint64(*count) > reader.room() / (numberBytes + 1))
        return HandOffParse::malformed;
    QList<QByteArrayView> paths;
    const HandOffParse result = parsePaths(reader, *count, paths);
    if (result != HandOffParse::complete)
        return result;
    handOff.typeTag = std::int32_t(*tag);
    // The views point into message; copying them only here leaves handOff as reset until the
    // message is complete.
    for (QByteArrayView path : paths)
        handOff.paths.append(path.toByteArray());
    return result;
}

} // namespace twinpics
