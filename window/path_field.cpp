/*
 * A read-only line edit that, while unfocused, paints its own frame and draws the path as
 * shortened by elidedPath; with focus or with empty text, the stock painting shows the whole text
 * for selecting and copying.
 */
#include "path_field.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace twinpics {

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Example: for "a/b/c/photo.jpg", slash is 5 and name is "photo.jpg"; "a/b/c" is elided in the
    // middle, in the room left after "/photo.jpg".
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = path.mid(slash + 1);
    // A bare name with no folders can only be cut in itself.
    if (slash < 0)
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    const QString tail = "/" + name;
    const int room = width - metrics.horizontalAdvance(tail);
    if (room >= metrics.horizontalAdvance(QStringLiteral("…")))
        return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + tail;
    // Not even "…/name" fits: the name is cut in the middle, still after the mark that there
    // were folders before it, as long as there is room for that.
    const QString folders = QStringLiteral("…/");
    const int nameRoom = width - metrics.horizontalAdvance(folders);
    // When even "…/" leaves no room for an ellipsis, the name alone is elided across the whole
    // width.
    if (nameRoom < metrics.horizontalAdvance(QStringLiteral("…")))
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    return folders + metrics.elidedText(name, Qt::ElideMiddle, nameRoom);
}

void PathField::paintEvent(QPaintEvent* event) {
    if (hasFocus() || text().isEmpty()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect room =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).adjusted(2, 0, -2, 0);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft,
                     elidedPath(text(), fontMetrics(), room.width()));
}

} // namespace twinpics
