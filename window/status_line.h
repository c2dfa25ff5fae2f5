#pragma once

#include "review_summary.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;

namespace twinpics {

class ScanProgress;

// The line under the window that tells what is going on: what a search is doing while it
// runs, where the review stands between answers, and how a walk or a scan ended.
class StatusLine : public QObject {
    Q_OBJECT

public:
    struct Labels {
        QLabel& message;
        QLabel& fileNumber; // the walk's position, as the counters show it
        QLabel& maxNumber;
    };

    StatusLine(Labels labels, const ScanProgress& progress, QObject* parent = nullptr);

    // While a command runs: follows the scan's progress.
    void searching();
    // The search waits for the answer to a question.
    void asking();
    // A pair is on display.
    void showPair(const ReviewSummary& summary);
    // The walk is over, or was stopped.
    void showWalkOver(const ReviewSummary& summary, bool stopped);
    // A scan found no pair; typeName names the image type, as "JPEG".
    void showNoPairs(const ReviewSummary& summary, const QString& typeName);
    // A move to the trash was undone.
    void showPutBack(const QString& path, const ReviewSummary& summary);
    void showUnreadableRoot(const QString& path, const QString& reason, int error,
                            const ReviewSummary& summary);

private:
    void followProgress();
    // Stops following the scan's progress, and says text instead.
    void settle(const QString& text);
    // An end state, with the session's tally in the tooltip.
    void show(const QString& text, const ReviewSummary& summary);

    Labels labels_;
    const ScanProgress& progress_;
    QTimer refresh_; // runs while a search does: its counters move between the reports too
};

// "5 files deleted · 34.2 MB freed", and the like, for a tally.
QString removalsText(const ReviewTally& tally);

} // namespace twinpics
