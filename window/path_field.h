#pragma once

#include <QLineEdit>

namespace twinpics {

// leftPath and rightPath: a relative path in a read-only field. Too long for the field, it
// is shortened in its folders, never in the file's name, unless the name alone is too long;
// clicked, it shows the whole path to select and copy.
class PathField : public QLineEdit {
    Q_OBJECT

public:
    explicit PathField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// path, shortened to width: the folders elided in the middle, the name kept whole if it fits.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);

} // namespace twinpics
