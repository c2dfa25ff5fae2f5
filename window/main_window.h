#pragma once

#include "label_number_field.h"
#include "line_text_field.h"
#include "pop_up_control.h"
#include "progress_control.h"
#include "review_controls.h"
#include "review_summary.h"
#include "search_thread.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace Ui {
class ReviewWindow;
}

namespace twinpics {

class Dialogs;
class OpenRequests;
class PairView;
class QtDialogs;
class QtShell;
class SearchHost;
class StatusLine;

// The review window: loads the interface description (resources/review_window.ui), gives
// the Controller its outlets on the widgets, and runs its commands on the search's thread,
// so that the window always draws and takes input. An answer is only taken for a pair the
// user can see: from the moment one is given until the next pair is painted, the answer
// buttons and keys do nothing. It also takes the desktop's requests to open a folder.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // dialogs replaces the Qt dialogs and the beep, for tests; null means the real ones.
    explicit MainWindow(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Asks for a scan of path, as an open-file request: it starts once nothing else runs.
    void openPath(std::string path);
    // Brings the window to the front, for a second launch without paths.
    void bringToFront();
    // Selects the image type item whose tag is tag (0 JPEG, 1 GIF, 2 PNG, 3 TIFF), as the
    // command line asks; false when no item has it.
    bool selectImageType(int tag);

    Ui::ReviewWindow& ui() { return *ui_; }
    std::size_t pendingOpenRequests() const;
    // Whether a pair of the scan is on display, as the last command left it.
    bool hasPairOnDisplay() const { return summary_.pairOnDisplay; }
    // Whether a command runs on the search's thread.
    bool isSearching() const { return controls_->busy(); }
    // Whether an answer given now is taken: a pair is on display, painted, and no command runs.
    bool takesAnswers() const { return controls_->answersTaken(); }
    QLabel& statusMessage() { return *statusMessage_; }
    QPushButton& stopButton() { return *stopButton_; }

Q_SIGNALS:
    // A command has ended and the window shows how.
    void commandFinished();
    // The pair on display is painted and takes answers.
    void answersTaken();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a command is for: how the window looks while it runs and after.
    enum class Step { open, left, right, skip, undo };

    void buildStatusBar();
    void wireControls();
    void wireAnswer(QAbstractButton* button, Step step, void (Controller::*command)());
    void applySettings();
    void saveSettings() const;

    void start(SearchThread::Command command, Step step, bool blankNow);
    void blankPair();
    void finish(const ReviewSummary& summary);
    void showEndOfWalk(const ReviewSummary& summary, const ReviewSummary& before);
    void clearPairAndCounters();
    void takeAnswersWhenPainted();
    void stopSearch();
    bool readyForRequests() const;

    std::unique_ptr<Ui::ReviewWindow> ui_;
    std::unique_ptr<QtDialogs> qtDialogs_;
    Dialogs& dialogs_;
    std::unique_ptr<Dialogs> watchedDialogs_; // dialogs_, and the moment a question is answered
    QtShell* shell_;
    QLabel* statusMessage_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QAction* undo_ = nullptr;
    std::unique_ptr<ControlStates> controls_;
    LabelNumberField fileNumber_;
    LabelNumberField maxNumber_;
    ProgressControl progressView_;
    LineTextField leftPath_;
    LineTextField rightPath_;
    PopUpControl imageType_;
    PairView* pairView_;
    StatusLine* statusLine_;
    std::unique_ptr<SearchHost> host_;
    OpenRequests* openRequests_;

    // The command under way, and what the window knew before it.
    Step step_ = Step::open;
    ReviewSummary summary_;
    std::int32_t tagAtStart_ = 0;
    std::uint64_t scansBefore_ = 0;
    bool stopped_ = false;
    bool scanBlanked_ = false;  // the pair of before the command's scan is blanked
    bool pictureReady_ = false; // the pair on display is painted, or was never blanked
    bool putBackTold_ = false;  // the status line tells what the last command put back
    struct RootProblem {
        QString path;
        QString reason;
        int error;
    };
    std::optional<RootProblem> unreadableRoot_;
    std::string lastFolder_;
};

} // namespace twinpics
