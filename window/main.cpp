// Twinpics: finds byte-identical images in a folder tree and shows them pair by pair.
#include "application.h"
#include "command_line.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

constexpr int exitUsage = 2;

// Answers --help and --version on standard output; the exit status.
int answer(twinpics::CommandLine::Action action) {
    if (action == twinpics::CommandLine::Action::help)
        std::fputs(twinpics::usageText().constData(), stdout);
    else
        std::fputs("twinpics " TWINPICS_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int usageError(const QByteArray& error) {
    std::fprintf(stderr,
                 "twinpics: %s\nusage: twinpics [--type jpeg|gif|png|tiff] [FOLDER...]\n"
                 "Try 'twinpics --help' for more.\n",
                 error.constData());
    return exitUsage;
}

} // namespace

int main(int argc, char** argv) {
    using twinpics::CommandLine;
    // --help and --version need no display, so they answer before Qt starts.
    const CommandLine early = twinpics::parseCommandLine(twinpics::argumentBytes(argc, argv));
    if (early.action == CommandLine::Action::help || early.action == CommandLine::Action::version)
        return answer(early.action);

    // QApplication takes its own options (-platform, -style, ...) out of argc and argv.
    QApplication app(argc, argv);
    const CommandLine line = twinpics::parseCommandLine(twinpics::argumentBytes(argc, argv));
    if (line.action == CommandLine::Action::usageError)
        return usageError(line.error);

    // The icon is compiled into the twinpics_window library, which is static.
    Q_INIT_RESOURCE(twinpics);
    QApplication::setApplicationName("twinpics");
    QApplication::setApplicationDisplayName("Twinpics");
    QApplication::setApplicationVersion(TWINPICS_VERSION);
    QApplication::setDesktopFileName("io.github.twinpics.Twinpics");
    QApplication::setWindowIcon(QIcon::fromTheme("io.github.twinpics.Twinpics",
                                                 QIcon(":/icons/io.github.twinpics.Twinpics.svg")));

    twinpics::Application application(line.paths, line.typeTag);
    return application.exec();
}
