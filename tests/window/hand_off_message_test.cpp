// The hand-off message between two launches: what the encoder writes reads back the same,
// every part of a message is incomplete, and a message that cannot be right is malformed at
// once and stays so.
#include "hand_off_message.h"

#include <QtEndian>
#include <QtTest>

using namespace twinpics;

// Lets HandOff be used as a QTest column type.
Q_DECLARE_METATYPE(twinpics::HandOff)

namespace {

// Writes a 32-bit field big-endian, so 1 becomes bytes 00 00 00 01. The malformed rows are built
// by hand from these fields.
QByteArray number(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Every encoded message must begin with this header.
const QByteArray header = "TWINPICS 2\n";
// The type field for "no type", used by rows that need to get past the type and fail later.
const QByteArray noType = number(quint32(HandOff::noType));

} // namespace

class HandOffMessageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whatIsEncodedReadsBackTheSame_data();
    void whatIsEncodedReadsBackTheSame();
    void aMessageThatCannotBeRightIsMalformed_data();
    void aMessageThatCannotBeRightIsMalformed();
    void whatHasNoMessageIsNotEncoded_data();
    void whatHasNoMessageIsNotEncoded();
};

void HandOffMessageTest::whatIsEncodedReadsBackTheSame_data() {
    QTest::addColumn<HandOff>("handOff");
    QTest::newRow("no paths, no type") << HandOff{};
    QTest::newRow("two paths, gif") << HandOff{1, {"/one", "/two"}};
    QTest::newRow("awkward bytes") << HandOff{3, {"/t\xff\xfe/\n%s -x", " ", "\x01"}};
    // Past a page and the socket's buffer, and paths by the thousand.
    QTest::newRow("a path of 100 KiB") << HandOff{0, {"/" + QByteArray(100 << 10, 'a')}};
    QTest::newRow("5000 paths") << HandOff{2, QList<QByteArray>(5000, "/folder")};
}

void HandOffMessageTest::whatIsEncodedReadsBackTheSame() {
    QFETCH(HandOff, handOff);
    const QByteArray message = encodeHandOff(handOff);
    QVERIFY(message.startsWith(header));
    HandOff read;
    QCOMPARE(parseHandOff(message, read), HandOffParse::complete);
    QVERIFY(read == handOff);
    // Whatever part of it has arrived is incomplete, never malformed.
    const qsizetype step = std::max<qsizetype>(1, message.size() / 500);
    for (qsizetype size = 0; size < message.size(); size += step)
        QCOMPARE(parseHandOff(message.left(size), read), HandOffParse::incomplete);
    // The step can skip the last prefix, so the message minus its final byte is always checked.
    QCOMPARE(parseHandOff(message.chopped(1), read), HandOffParse::incomplete);
    // An incomplete parse empties read, even though it held a full hand-off from the complete
    // parse above.
    QVERIFY(read == HandOff{});
}

void HandOffMessageTest::aMessageThatCannotBeRightIsMalformed_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("another protocol") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    // A header with another version number is rejected.
    QTest::newRow("the old version") << QByteArray("TWINPICS 1\n") + number(0);
    // Type 4 comes after tiff and names no type.
    QTest::newRow("a type after tiff") << header + number(4) + number(0);
    QTest::newRow("a type below none") << header + number(quint32(-2)) + number(0);
    // Announced, before the paths come: more paths than the largest message holds.
    QTest::newRow("too many paths") << header + noType + number(0x7fffffff);
    QTest::newRow("a path longer than a message") << header + noType + number(1) + number(9 << 20);
    QTest::newRow("an empty path") << header + noType + number(1) + number(0);
    QTest::newRow("a NUL byte") << header + noType + number(1) + number(3) + QByteArray("a\0b", 3);
    // Announces one path of length 1, but two bytes follow.
    QTest::newRow("bytes after the end") << header + noType + number(1) + number(1) + "ab";
    QByteArray random(4096, '\0');
    // A fixed seed makes the random bytes the same on every run.
    QRandomGenerator generator(7);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
}

void HandOffMessageTest::aMessageThatCannotBeRightIsMalformed() {
    QFETCH(QByteArray, message);
    // read starts out non-empty, to show that a malformed parse clears it.
    HandOff read{1, {"/stale"}};
    QCOMPARE(parseHandOff(message, read), HandOffParse::malformed);
    QVERIFY(read == HandOff{});
    // Nothing that follows mends it.
    QCOMPARE(parseHandOff(message + "/more" + number(0), read), HandOffParse::malformed);
}

// These are hand-offs the encoder refuses: it returns an empty message instead of writing one that
// could not be read back.
void HandOffMessageTest::whatHasNoMessageIsNotEncoded_data() {
    QTest::addColumn<HandOff>("handOff");
    QTest::newRow("an empty path") << HandOff{HandOff::noType, {"/a", ""}};
    QTest::newRow("a NUL byte") << HandOff{HandOff::noType, {QByteArray("/a\0b", 4)}};
    QTest::newRow("no such type") << HandOff{HandOff::lastType + 1, {"/a"}};
    QTest::newRow("more than a message holds")
        << HandOff{HandOff::noType, QList<QByteArray>(9, QByteArray(1 << 20, 'a'))};
}

void HandOffMessageTest::whatHasNoMessageIsNotEncoded() {
    QFETCH(HandOff, handOff);
    QVERIFY(encodeHandOff(handOff).isEmpty());
}

// No application object is created, since the encoder and parser only handle bytes.
QTEST_APPLESS_MAIN(HandOffMessageTest)
#include "hand_off_message_test.moc"
