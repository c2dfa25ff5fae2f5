/*
 * Fills the status label. While a search runs, the label follows ScanProgress both on each
 * changed() and on a 250 ms timer. Every final message goes through settle(), which stops that
 * timer, so progress no longer overwrites it. Whether the timer runs is the only record here of a
 * search being under way. show() also puts the session's tally in the label's tooltip.
 */
#include "status_line.h"

#include "path_text.h"
#include "scan_progress.h"

#include <QLabel>
#include <QLocale>

#include <cerrno>

namespace twinpics {
namespace {

QString bytesText(std::uint64_t bytes) {
    // SI units with one decimal: 1500000 bytes read as about "1.5 MB".
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeSIFormat);
}

// "1 pair" or "12 pairs".
QString counted(std::uint64_t count, const QString& one, const QString& many) {
    // Only a count of exactly 1 takes the singular; zero reads "0 pairs".
    return QLocale().toString(qulonglong(count)) + " " + (count == 1 ? one : many);
}

QString sessionText(const ReviewTally& session) {
    return QObject::tr("This session: %1 answered · %2")
        .arg(counted(session.pairsAnswered, QObject::tr("pair"), QObject::tr("pairs")),
             removalsText(session));
}

} // namespace

QString removalsText(const ReviewTally& tally) {
    QStringList parts;
    // Only non-zero kinds appear, joined by " · ": 2 deleted and 0 trashed gives "2 files deleted
    // · 4.2 MB freed" alone.
    if (tally.filesDeleted != 0)
        parts << QObject::tr("%1 deleted · %2 freed")
                     .arg(counted(tally.filesDeleted, QObject::tr("file"), QObject::tr("files")),
                          bytesText(tally.bytesDeleted));
    if (tally.filesTrashed != 0)
        parts << QObject::tr("%1 moved to the trash (%2)")
                     .arg(counted(tally.filesTrashed, QObject::tr("file"), QObject::tr("files")),
                          bytesText(tally.bytesTrashed));
    // No removals of either kind still gives text rather than an empty string.
    if (parts.isEmpty())
        parts << QObject::tr("nothing deleted");
    return parts.join(QStringLiteral(" · "));
}

StatusLine::StatusLine(Labels labels, const ScanProgress& progress, QObject* parent)
    : QObject(parent), labels_(labels), progress_(progress) {
    // changed() may still arrive after a search has settled; followProgress ignores it then.
    connect(&progress_, &ScanProgress::changed, this, &StatusLine::followProgress);
    // The timer keeps the comparing text in step with the file-number labels, whose changes send
    // no changed().
    refresh_.setInterval(250);
    connect(&refresh_, &QTimer::timeout, this, &StatusLine::followProgress);
}

void StatusLine::searching() {
    refresh_.start();
    // Shows progress at once rather than after the first 250 ms tick.
    followProgress();
}

void StatusLine::asking() {
    settle(tr("Waiting for your answer…"));
}

void StatusLine::followProgress() {
    if (!refresh_.isActive()) // no search under way
        return;
    const QLocale locale;
    switch (progress_.phase()) {
    case ScanPhase::listing:
        labels_.message.setText(tr("Listing… %1 entries, %2 candidates")
                                    .arg(locale.toString(qulonglong(progress_.entries())),
                                         locale.toString(qulonglong(progress_.candidates()))));
        return;
    case ScanPhase::sorting:
        labels_.message.setText(
            tr("Sorting %1 candidates…").arg(locale.toString(qulonglong(progress_.candidates()))));
        return;
    case ScanPhase::searching:
        // The file numbers are read from the labels as they stand, not from ScanProgress.
        labels_.message.setText(tr("Comparing %1 of %2 · %3 read")
                                    .arg(labels_.fileNumber.text(), labels_.maxNumber.text(),
                                         bytesText(progress_.bytesRead())));
        return;
    }
}

void StatusLine::showPair(const ReviewSummary& summary) {
    const std::uint64_t shown = summary.scan.pairsShown;
    // census is empty until the sifting ahead has counted what is left.
    if (!summary.census) {
        show(tr("Pair %1 · counting what is left…").arg(QLocale().toString(qulonglong(shown))),
             summary);
        return;
    }
    // The total is shown plus pairs after: 3 shown and 9 after gives "Pair 3 of 12".
    show(tr("Pair %1 of %2 · %3 in duplicates")
             .arg(QLocale().toString(qulonglong(shown)),
                  QLocale().toString(qulonglong(shown + summary.census->pairsAfter)),
                  bytesText(summary.census->redundantBytes)),
         summary);
}

void StatusLine::showWalkOver(const ReviewSummary& summary, bool stopped) {
    const QString start = stopped ? tr("Search stopped") : tr("No more duplicates");
    show(start + " · " +
             tr("%1 shown").arg(counted(summary.scan.pairsShown, tr("pair"), tr("pairs"))) + " · " +
             removalsText(summary.scan),
         summary);
}

void StatusLine::showNoPairs(const ReviewSummary& summary, const QString& typeName) {
    show(tr("No duplicate %1 files in %2").arg(typeName, displayText(summary.root)), summary);
}

void StatusLine::showPutBack(const QString& path, const ReviewSummary& summary) {
    show(tr("%1 is back from the trash").arg(path), summary);
}

void StatusLine::showUnreadableRoot(const QString& path, const QString& reason, int error,
                                    const ReviewSummary& summary) {
    // Missing paths and non-folders get their own words; any other errno falls back to the reason
    // text.
    if (error == ENOENT)
        show(tr("%1 does not exist").arg(path), summary);
    else if (error == ENOTDIR)
        show(tr("%1 is a file, not a folder").arg(path), summary);
    else
        show(tr("%1 cannot be read: %2").arg(path, reason), summary);
}

void StatusLine::show(const QString& text, const ReviewSummary& summary) {
    settle(text);
    // The tooltip is refreshed on every final message, so it follows the session's running totals.
    labels_.message.setToolTip(sessionText(summary.session));
}

void StatusLine::settle(const QString& text) {
    // Stopping the timer first ensures no later tick replaces this text with progress.
    refresh_.stop();
    labels_.message.setText(text);
}

} // namespace twinpics
