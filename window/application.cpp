#include "application.h"

#include "main_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace twinpics {
namespace {

// The working folder as bytes: the running instance has a working folder of its own.
QByteArray currentFolder() {
    QByteArray folder(4096, '\0');
    while (::getcwd(folder.data(), std::size_t(folder.size())) == nullptr && errno == ERANGE)
        folder.resize(folder.size() * 2);
    return QByteArray(folder.constData()); // empty when the folder is gone
}

QList<QByteArray> absolute(const QList<QByteArray>& paths) {
    const QByteArray folder = currentFolder();
    QList<QByteArray> absolutePaths;
    for (const QByteArray& path : paths)
        absolutePaths.append(path.startsWith('/') ? path : folder + '/' + path);
    return absolutePaths;
}

// Selects the image type first, so that the scans of these paths use it.
void open(MainWindow& window, const QList<QByteArray>& paths, std::int32_t typeTag) {
    if (typeTag != HandOff::noType)
        window.selectImageType(typeTag);
    for (const QByteArray& path : paths)
        window.openPath(path.toStdString());
}

void printLine(const QString& text) {
    std::fprintf(stderr, "twinpics: %s\n", text.toLocal8Bit().constData());
}

// A launch from the desktop has no terminal to show its standard error: there the failure
// comes in a message box too.
void reportFailure(const QString& text) {
    printLine(text);
    const QString platform = QGuiApplication::platformName();
    if (!::isatty(STDERR_FILENO) && platform != "offscreen" && platform != "minimal")
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(), text);
}

} // namespace

Application::Application(QList<QByteArray> paths, std::int32_t typeTag)
    : paths_(std::move(paths)), typeTag_(typeTag), instance_(std::make_unique<SingleInstance>()),
      role_(instance_->start({typeTag_, absolute(paths_)})) {
    if (role_ != SingleInstance::Role::first)
        return;
    window_ = std::make_unique<MainWindow>();
    QObject::connect(instance_.get(), &SingleInstance::handOffReceived, window_.get(),
                     [window = window_.get()](const QList<QByteArray>& received, int tag) {
                         if (received.isEmpty())
                             window->bringToFront();
                         open(*window, received, tag);
                     });
}

Application::~Application() = default;

int Application::exec() {
    if (role_ == SingleInstance::Role::refused) {
        reportFailure(instance_->message());
        return exitNotHandedOff;
    }
    if (!instance_->message().isEmpty())
        printLine(instance_->message());
    if (handedOff())
        return 0;
    // The quit command and the window's close end the application through the Controller
    // (Controller::something), not because the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    window_->show();
    // The launch's type and paths, in order, once the window is up and its event loop runs.
    QTimer::singleShot(0, window_.get(), [this] { open(*window_, paths_, typeTag_); });
    return QApplication::exec();
}

} // namespace twinpics
