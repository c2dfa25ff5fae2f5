/*
 * Keeps the two sides of a duplicate pair in step: the left pane decodes the left file, and when
 * it reports the file loaded, that same picture is handed to the right pane instead of the right
 * file being decoded again. The flags leftPending_ and rightPending_ carry the order of events.
 * showFile on the left starts a pair and drops any right side still waiting. showFile on the right
 * waits unless the left has already finished. shareWithRight runs once both have happened and
 * emits pairReady. showNothing keeps the path field's text, so showLastPair can put it back after
 * a walk ends.
 */
#include "pair_view.h"

#include "image_pane.h"
#include "path_text.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace twinpics {
namespace {

QString sizeText(std::uint64_t bytes) {
    const QLocale locale;
    return QObject::tr("%1 (%2 bytes)")
        .arg(locale.formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeSIFormat),
             locale.toString(static_cast<qulonglong>(bytes)));
}

// A missing file gets only the gone message. Otherwise the text is the size and the modification
// time, read as seconds since the epoch, plus the pixel size when a decoded picture with a
// non-empty size is given, joined by middle dots.
QString detailsText(const FileFacts& facts, const LoadedImage* picture) {
    if (!facts.exists)
        return QObject::tr("The file is gone");
    QStringList parts{
        sizeText(facts.size),
        QLocale().toString(QDateTime::fromSecsSinceEpoch(facts.modified), QLocale::ShortFormat)};
    if (picture != nullptr && !picture->fileSize.isEmpty())
        parts << QObject::tr("%1 × %2 pixels")
                     .arg(picture->fileSize.width())
                     .arg(picture->fileSize.height());
    return parts.join(QStringLiteral(" · "));
}

} // namespace

PairView::PairView(SideWidgets left, SideWidgets right, QObject* parent)
    : QObject(parent), left_(*this, left), right_(*this, right) {
    // Only the left pane's loaded signal is connected, because the right pane is given the left's
    // decoded picture through showImage.
    connect(&left.pane, &ImagePane::loaded, this, &PairView::leftLoaded);
    for (Side* side : {&left_, &right_}) {
        connect(&side->widgets.showInFolder, &QAbstractButton::clicked, this,
                [this, side] { Q_EMIT showInFolderRequested(side->fullPath); });
        side->showNothing(QString());
    }
}

void PairView::Side::showFile(const std::string& path, ImageSizing how, const FileFacts& known) {
    fullPath = path;
    sizing = how;
    facts = known;
    widgets.path.setToolTip(displayText(path));
    widgets.showInFolder.setEnabled(facts.exists);
    // The details first appear without a pixel size; leftLoaded or shareWithRight rewrites them
    // once the picture exists.
    showDetails(nullptr);
    if (this == &view.left_) {
        // A new pair: its right side is still to come.
        view.leftPending_ = true;
        // A right side still waiting from the previous pair must not be given this new left
        // picture.
        view.rightPending_ = false;
        widgets.pane.showImageFile(path, how);
    } else {
        view.rightPending_ = true;
        // When the left picture is already decoded, the right gets it now; otherwise leftLoaded
        // passes it on.
        if (!view.leftPending_)
            view.shareWithRight();
    }
}

void PairView::Side::setImageScaling(ImageScaling scaling) {
    widgets.pane.setImageScaling(scaling);
}

void PairView::Side::showDetails(const LoadedImage* picture) {
    widgets.details.setText(detailsText(facts, picture));
}

void PairView::Side::showNothing(const QString& message) {
    // Only a non-empty text is saved, so a second blanking in a row keeps what the first one
    // saved.
    if (!widgets.path.text().isEmpty())
        pathText = widgets.path.text();
    widgets.pane.showMessage(message);
    widgets.path.clear();
    widgets.path.setToolTip(QString());
    widgets.details.clear();
    widgets.showInFolder.setEnabled(false);
}

void PairView::leftLoaded() {
    // A load reported while no left file is awaited, after showSearching, clear or an earlier
    // report, is ignored.
    if (!leftPending_)
        return;
    leftPending_ = false;
    // Kept in picture_ so that both sides, and showLastPair later, show this one decode.
    picture_ = left_.widgets.pane.loadedImage();
    left_.showDetails(&picture_);
    shareWithRight();
}

void PairView::shareWithRight() {
    // Until the right file has come there is nothing to share; showFile on the right calls this
    // again then.
    if (!rightPending_)
        return;
    rightPending_ = false;
    right_.widgets.pane.showImage(right_.fullPath, picture_, right_.sizing);
    right_.showDetails(&picture_);
    // Emitted only here, once both panes show the shared picture.
    Q_EMIT pairReady();
}

void PairView::showSearching() {
    // With both flags cleared, a load finishing later is ignored by leftLoaded.
    leftPending_ = rightPending_ = false;
    for (Side* side : {&left_, &right_})
        side->showNothing(tr("Searching…"));
}

void PairView::clear() {
    leftPending_ = rightPending_ = false;
    for (Side* side : {&left_, &right_}) {
        side->showNothing(QString());
        // Unlike showSearching, clear forgets the paths too, so showLastPair then skips both
        // sides.
        side->fullPath.clear();
        side->pathText.clear();
    }
}

void PairView::showLastPair(Removal left, Removal right) {
    for (auto [side, removal] : {std::pair(&left_, left), std::pair(&right_, right)}) {
        // A side that never showed a file, or was cleared, has no path and stays blank.
        if (side->fullPath.empty())
            continue;
        side->widgets.path.setText(side->pathText);
        // The cursor goes to 0 so that the start of the path is what shows.
        side->widgets.path.setCursorPosition(0);
        side->widgets.path.setToolTip(displayText(side->fullPath));
        if (removal == Removal::none) {
            side->showDetails(&picture_);
            side->widgets.showInFolder.setEnabled(true);
            side->widgets.pane.showImage(side->fullPath, picture_, side->sizing);
            continue;
        }
        // A removed file shows only why it is gone, and the show-in-folder button stays off.
        side->widgets.pane.showMessage(removal == Removal::deleted ? tr("Deleted")
                                                                   : tr("Moved to the trash"));
        side->widgets.details.setText(removal == Removal::deleted ? tr("Deleted")
                                                                  : tr("Moved to the trash"));
        side->widgets.showInFolder.setEnabled(false);
    }
}

} // namespace twinpics
