/*
 * Produces picture fixtures as bytes or files. Ordinary pictures come from Qt's own encoders. GIF,
 * Exif, PNG and TIFF files are laid out field by field with the little- and big-endian append
 * helpers, and writePngChunk frames each PNG chunk with its length and CRC. A failed encode stops
 * the run with qFatal, while the file writers report through QVERIFY and so belong inside a test
 * function. showAndWait drives an ImagePane until it signals that the picture, or its reason, is
 * ready.
 */
#include "picture_fixtures.h"

#include "image_pane.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

#include <fstream>

namespace twinpics::test {
namespace {

void appendBig32(QByteArray& bytes, quint32 value) {
    const quint32 big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&big), 4);
}
void appendLittle16(QByteArray& bytes, quint16 value) {
    const quint16 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), 2);
}
void appendLittle32(QByteArray& bytes, quint32 value) {
    const quint32 little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&little), 4);
}

void writePngChunk(std::ofstream& out, const char* type, const QByteArray& data) {
    QByteArray chunk;
    appendBig32(chunk, quint32(data.size()));
    chunk.append(type, 4).append(data);
    // The CRC covers the type and data but not the length, hence the 4-byte skip: a 13-byte IHDR
    // makes a 21-byte chunk whose CRC runs over 17 bytes.
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.constData()) + 4,
              uInt(chunk.size() - 4));
    appendBig32(chunk, quint32(crc));
    out.write(chunk.constData(), chunk.size());
}

} // namespace

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A quality of -1 leaves the writer's default quality.
    if (!image.save(&buffer, format, quality))
        qFatal("cannot encode a %s fixture", format);
    return bytes;
}

// One colour, index 0 of a two-colour table. The LZW codes are 3 bits wide (minimum code
// size 2); a clear code after every two pixels keeps the table from growing, which is
// what keeps the codes at 3 bits.
QByteArray gifOfOneColour(QSize size) {
    QByteArray gif("GIF89a");
    appendLittle16(gif, quint16(size.width()));
    appendLittle16(gif, quint16(size.height()));
    // Flags 0x80 mean a global table is present, and its size field 0 means 2^(0+1) = 2 entries;
    // background index and aspect ratio are both zero.
    gif.append("\x80\x00\x00", 3);             // a global table of two colours
    gif.append("\xff\x00\x00\x00\x00\xff", 6); // red, blue
    gif.append(',');
    // The left and top of the image, two 16-bit zeros written as one 32-bit zero.
    appendLittle32(gif, 0);
    appendLittle16(gif, quint16(size.width()));
    appendLittle16(gif, quint16(size.height()));
    // No local table, then an LZW minimum code size of 2, so the clear code is 4 and the end code
    // is 5.
    gif.append('\0').append('\x02');
    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    auto put = [&](int code) {
        // Codes are packed least significant bit first, and each full byte is emitted: after clear
        // and 0, six bits are held; the next clear brings nine bits, so one 0x00 byte goes out and
        // one bit stays.
        bits |= quint32(code) << bitCount;
        for (bitCount += 3; bitCount >= 8; bitCount -= 8, bits >>= 8)
            data.append(char(bits & 0xff));
    };
    const qint64 pixels = qint64(size.width()) * size.height();
    for (qint64 i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            put(4); // clear
        put(0);
    }
    put(5); // end of information
    // Flushes the last partial byte.
    if (bitCount > 0)
        data.append(char(bits & 0xff));
    // The data goes out as sub-blocks of at most 255 bytes, each led by its length.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    // A zero-length block ends the image data, and ';' ends the file.
    return gif.append('\0').append(';');
}

QByteArray progressiveJpegClaiming(QSize size) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A progressive write makes the encoder emit an SOF2 frame, whose marker FF C2 is searched for
    // below.
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        qFatal("cannot encode a progressive JPEG");
    // The frame header: marker, length, precision, then height and width.
    const qsizetype frame = jpeg.indexOf("\xFF\xC2");
    // Height and width are big-endian 16-bit values at marker offsets 5 to 8; a height of 20000
    // becomes 0x4E, 0x20.
    jpeg[frame + 5] = char(size.height() >> 8);
    jpeg[frame + 6] = char(size.height() & 0xff);
    jpeg[frame + 7] = char(size.width() >> 8);
    jpeg[frame + 8] = char(size.width() & 0xff);
    return jpeg;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation) {
    // "MM" marks a big-endian TIFF, followed by 42 and the first directory at offset 8 from the
    // TIFF start.
    QByteArray tiff("MM\0*", 4);
    appendBig32(tiff, 8);
    tiff.append("\x00\x01", 2);         // one entry:
    tiff.append("\x01\x12\x00\x03", 4); // Orientation, SHORT
    appendBig32(tiff, 1);               // one of them,
    // The SHORT sits in the first two bytes of the value field; only the low byte of orientation
    // is written.
    tiff.append(char(0)).append(char(orientation)).append("\0\0", 2);
    appendBig32(tiff, 0); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The APP1 length counts its own two bytes and the payload but not the marker: 6 + 26 + 2 =
    // 34.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff));
    // The segment goes right after the two-byte SOI marker.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

void writeFile(const std::string& path, const QByteArray& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
    QVERIFY(out.good());
}

void writeUniformPng(const std::string& path, QSize size, int depth, int colourType) {
    std::ofstream out(path, std::ios::binary);
    out.write("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    appendBig32(header, quint32(size.width()));
    appendBig32(header, quint32(size.height()));
    header.append(char(depth)).append(char(colourType)).append("\0\0\0", 3);
    writePngChunk(out, "IHDR", header);

    const int channels = colourType == 6 ? 4 : 1;
    // Each row is one filter byte (0, none) plus its samples: a width of 100 in RGBA at 16 bits
    // gives 1 + 100·4·16/8 = 801 bytes.
    const QByteArray row(1 + qsizetype(size.width()) * channels * depth / 8, '\0');
    // One 1 MiB output buffer is reused, and each fill becomes its own IDAT chunk.
    QByteArray compressed(1 << 20, Qt::Uninitialized);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // The extra pass at y == height feeds no input and calls Z_FINISH, so the stream is flushed
    // and closed.
    for (int y = 0; y <= size.height(); ++y) {
        const bool last = y == size.height();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
            stream.avail_out = uInt(compressed.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const qsizetype produced = compressed.size() - qsizetype(stream.avail_out);
            if (produced > 0)
                writePngChunk(out, "IDAT", compressed.left(produced));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    writePngChunk(out, "IEND", {});
    QVERIFY(out.good());
}

void writeStripTiff(const std::string& path, int width, int height) {
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    constexpr quint16 shortType = 3, longType = 4;
    constexpr quint32 directoryAt = 8, entryCount = 9;
    // The strip offsets follow the header (8), the entry count (2), nine 12-byte entries and the
    // next-directory link (4), at 122. With a height of 3, the counts start at 134 and the pixels
    // at 146.
    const quint32 offsetsAt = directoryAt + 2 + entryCount * 12 + 4;
    const quint32 countsAt = offsetsAt + 4 * quint32(height);
    const quint32 pixelsAt = countsAt + 4 * quint32(height);
    // These are the standard TIFF tags: width, length, bits per sample, compression 1 (none),
    // photometric 1, strip offsets, samples per pixel, rows per strip 1, and strip byte counts.
    const Entry entries[entryCount] = {{256, longType, 1, quint32(width)},
                                       {257, longType, 1, quint32(height)},
                                       {258, shortType, 1, 8},
                                       {259, shortType, 1, 1},
                                       {262, shortType, 1, 1},
                                       {273, longType, quint32(height), offsetsAt},
                                       {277, shortType, 1, 1},
                                       {278, longType, 1, 1},
                                       {279, longType, quint32(height), countsAt}};
    QByteArray head("II*\0", 4);
    appendLittle32(head, directoryAt);
    appendLittle16(head, entryCount);
    for (const Entry& entry : entries) {
        appendLittle16(head, entry.tag);
        appendLittle16(head, entry.type);
        appendLittle32(head, entry.count);
        appendLittle32(head, entry.value); // a SHORT sits in the first two bytes
    }
    appendLittle32(head, 0);
    QByteArray offsets, counts;
    // Every strip points at the same offset with a count of width, so only one row of pixels is
    // stored.
    for (int strip = 0; strip < height; ++strip) {
        appendLittle32(offsets, pixelsAt);
        appendLittle32(counts, quint32(width));
    }
    writeFile(path, head + offsets + counts + QByteArray(width, '\x80'));
}

bool showAndWait(ImagePane& pane, const std::string& path, ImageSizing sizing, int timeoutMs) {
    // The spy is connected before showImageFile runs, and the result is QSignalSpy::wait's, which
    // is false when loaded does not come within timeoutMs.
    QSignalSpy shown(&pane, &ImagePane::loaded);
    pane.showImageFile(path, sizing);
    return shown.wait(timeoutMs);
}

} // namespace twinpics::test
