/*
 * Reads and writes WindowSettings through QSettings under a fixed organization and application
 * name, one key per field; load falls back to the struct's own defaults for any key not yet
 * stored.
 */
#include "window_settings.h"

#include <QSettings>

namespace twinpics {
namespace {

// ~/.config/io.github.twinpics/Twinpics.conf
const QString organization = QStringLiteral("io.github.twinpics");
const QString application = QStringLiteral("Twinpics");

} // namespace

WindowSettings WindowSettings::load() {
    const QSettings settings(organization, application);
    WindowSettings loaded;
    // A missing key yields the member's initial value, so on a first run ask stays true and
    // moveToTrash false.
    loaded.imageType = settings.value("imageType", loaded.imageType).toInt();
    loaded.ask = settings.value("askBeforeDeleting", loaded.ask).toBool();
    loaded.moveToTrash = settings.value("moveToTrash", loaded.moveToTrash).toBool();
    loaded.geometry = settings.value("geometry").toByteArray();
    // Stored as raw bytes both ways, so no text encoding alters the folder's spelling.
    loaded.lastFolder = settings.value("lastFolder").toByteArray().toStdString();
    return loaded;
}

void WindowSettings::save() const {
    // QSettings writes the values out at the latest when this object is destroyed.
    QSettings settings(organization, application);
    settings.setValue("imageType", imageType);
    settings.setValue("askBeforeDeleting", ask);
    settings.setValue("moveToTrash", moveToTrash);
    settings.setValue("geometry", geometry);
    settings.setValue("lastFolder", QByteArray::fromStdString(lastFolder));
}

} // namespace twinpics
