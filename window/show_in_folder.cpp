/*
 * Builds a ShowItems call with the file's URI and an empty startup id, then sends it without
 * waiting. A watcher takes the reply, opens the folder's URI only when the call comes back as an
 * error, and then deletes itself.
 */
#include "show_in_folder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QUrl>

namespace twinpics {
namespace {

// A file URI from the path's bytes, escaped as URIs are, so that any name survives.
QString fileUri(const std::string& path) {
    // '/' stays as is; every other byte outside the unreserved set becomes %XX. The result is
    // plain ASCII, so reading it as Latin-1 loses nothing: "/a b" becomes "/a%20b".
    return "file://" + QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/"));
}

QString folderUri(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // For "/x.jpg" the slash is at 0, and the root "/" is kept rather than an empty path. For
    // "/a/x.jpg" the result is "/a".
    return fileUri(slash == 0 ? "/" : path.substr(0, slash));
}

} // namespace

void showInFolder(const std::string& fullPath) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                       "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{fileUri(fullPath)} << QString();
    const QString folder = folderUri(fullPath);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (QDBusPendingReply<>(*watcher).isError())
            QDesktopServices::openUrl(QUrl(folder, QUrl::StrictMode));
        watcher->deleteLater();
    });
}

} // namespace twinpics
