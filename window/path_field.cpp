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
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = path.mid(slash + 1);
    const QString tail = slash < 0 ? name : "/" + name;
    const int room = width - metrics.horizontalAdvance(tail);
    if (slash < 0 || room < metrics.horizontalAdvance(QStringLiteral("…")))
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + tail;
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
