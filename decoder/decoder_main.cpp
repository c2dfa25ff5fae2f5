// twinpics-decoder: decodes pictures for the Twinpics window in a process of its own, so that
// a hostile or broken file can cost the window neither its memory nor its responsiveness.
// The window starts it with a socket as descriptor 3 and kills it when a picture takes too
// long; see decoder_protocol.h.
#include "decode_image.h"
#include "decoder_protocol.h"
#include "sandbox.h"
#include "serve.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <new>

namespace {

// A 1 × 1 GIF: Qt writes the other three formats, not this one.
const QByteArray tinyGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);

// Decodes a tiny picture of each format, so that the plugins are loaded before the limits
// are taken (and counted in the address space the limit starts from).
void loadImagePlugins() {
    const QImage dot(1, 1, QImage::Format_RGB32);
    for (const char* format : {"png", "jpeg", "tiff"}) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        dot.save(&buffer, format);
        buffer.seek(0);
        twinpics::decodeImage(buffer, twinpics::DecodeTarget::whole());
    }
    QByteArray gif = tinyGif;
    QBuffer buffer(&gif);
    buffer.open(QIODevice::ReadOnly);
    twinpics::decodeImage(buffer, twinpics::DecodeTarget::whole());
}

} // namespace

int main(int argc, char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the window
    // Qt's default resolution is 96 per inch only with this; a file that records the
    // default counts as recording none (decode_image.cpp, recordedDpi).
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QCoreApplication application(argc, argv);
    // Hostile files make the readers warn at length; the window shows its own reasons.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::set_new_handler([] { _exit(twinpics::decoder::outOfMemoryStatus); });
    // Qt scales and converts large images on pool threads; one malloc arena for all of
    // them, rather than 64 MiB of address space reserved for each, which would stay
    // counted against the limit after the picture is done.
    mallopt(M_ARENA_MAX, 1);
    loadImagePlugins();
    twinpics::limitDecoderProcess(twinpics::decodingBudgetBytes);
    return twinpics::serveRequests(twinpics::decoder::decoderSocket);
}
