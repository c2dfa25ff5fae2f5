#include "main_window.h"

#include "image_pane.h"
#include "open_requests.h"
#include "pair_view.h"
#include "path_text.h"
#include "qt_dialogs.h"
#include "qt_shell.h"
#include "search_host.h"
#include "show_in_folder.h"
#include "status_line.h"
#include "ui_review_window.h"
#include "watched_dialogs.h"
#include "window_settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace twinpics {
namespace {

// The local folders among dropped URLs, as path bytes: a URL carries the name's bytes,
// escaped, so no name is lost on the way.
QList<QByteArray> droppedPaths(const QMimeData* data) {
    QList<QByteArray> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    return paths;
}

std::unique_ptr<Ui::ReviewWindow> loadInterface(QMainWindow& window) {
    auto ui = std::make_unique<Ui::ReviewWindow>();
    ui->setupUi(&window);
    return ui;
}

// The name of an image type, as in "No duplicate JPEG files".
QString imageTypeName(std::int32_t tag) {
    const QString names[] = {QStringLiteral("JPEG"), QStringLiteral("GIF"), QStringLiteral("PNG"),
                             QStringLiteral("TIFF")};
    return tag >= 0 && tag < 4 ? names[tag] : QObject::tr("image");
}

} // namespace

// The members are built in declared order: the interface description first, then the
// window's side of each outlet, then the search on its thread with its relays.
MainWindow::MainWindow(Dialogs* dialogs, QWidget* parent)
    : QMainWindow(parent), ui_(loadInterface(*this)),
      qtDialogs_(dialogs != nullptr ? nullptr : std::make_unique<QtDialogs>(this)),
      dialogs_(dialogs != nullptr ? *dialogs : *qtDialogs_),
      watchedDialogs_(std::make_unique<WatchedDialogs>(
          dialogs_, [this] { statusLine_->asking(); },
          [this](WatchedDialogs::Waited waited) {
              if (waited == WatchedDialogs::Waited::question)
                  blankPair();
              statusLine_->searching();
          })),
      shell_(new QtShell(*this)), fileNumber_(*ui_->fileNumber), maxNumber_(*ui_->maxNumber),
      progressView_(*ui_->progressView), leftPath_(*ui_->leftPath), rightPath_(*ui_->rightPath),
      imageType_(*ui_->imageType),
      pairView_(new PairView(
          {*ui_->leftImage, *ui_->leftPath, *ui_->leftDetails, *ui_->leftShowInFolder},
          {*ui_->rightImage, *ui_->rightPath, *ui_->rightDetails, *ui_->rightShowInFolder}, this)) {
    buildStatusBar();
    controls_ = std::make_unique<ControlStates>(ControlStates::Controls{
        *ui_->open, *ui_->left, *ui_->right, *ui_->skipTheRope, *stopButton_, *undo_});
    host_ = std::make_unique<SearchHost>(
        SearchHost::WindowSide{fileNumber_, maxNumber_, progressView_, leftPath_, rightPath_,
                               pairView_->leftSide(), pairView_->rightSide(), controls_->open,
                               controls_->left, controls_->right, controls_->skip, *watchedDialogs_,
                               *shell_},
        this);
    statusLine_ = new StatusLine({*statusMessage_, *ui_->fileNumber, *ui_->maxNumber},
                                 host_->progress(), this);
    openRequests_ = new OpenRequests(
        [this](const std::string& path) {
            start([path](Controller& c) { c.applicationOpenFile(path); }, Step::open, true);
        },
        [this] { return readyForRequests(); }, this);
    wireControls();
    applySettings();
    qApp->installEventFilter(this); // Qt's file-open event goes to the application
}

MainWindow::~MainWindow() = default;

void MainWindow::buildStatusBar() {
    statusMessage_ = new QLabel(this);
    statusMessage_->setObjectName("statusMessage");
    statusMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(statusMessage_, 1);
    stopButton_ = new QPushButton(tr("Stop"), this);
    stopButton_->setObjectName("stop");
    stopButton_->setToolTip(tr("Stop the search (Esc)"));
    stopButton_->setFocusPolicy(Qt::NoFocus);
    statusBar()->addPermanentWidget(stopButton_);
    undo_ = new QAction(tr("Undo move to trash"), this);
    undo_->setShortcut(QKeySequence::Undo);
    addAction(undo_);
}

// Every control and its action, in one place.
void MainWindow::wireControls() {
    Ui::ReviewWindow& ui = *ui_;
    connect(ui.open, &QAbstractButton::clicked, this,
            [this] { start([](Controller& c) { c.selectFolder(); }, Step::open, false); });
    wireAnswer(ui.left, Step::left, &Controller::deleteLeftImage);
    wireAnswer(ui.right, Step::right, &Controller::deleteRightImage);
    wireAnswer(ui.skipTheRope, Step::skip, &Controller::skip);
    // What the box shows is what the next deletion does: set at once, even while a command
    // runs. clicked comes after the box has flipped.
    connect(ui.confirmation, &QCheckBox::toggled, this,
            [this](bool checked) { host_->setAsk(checked); });
    connect(ui.moveToTrash, &QCheckBox::toggled, this,
            [this](bool checked) { host_->setMoveToTrash(checked); });
    connect(ui.imageType, &QComboBox::currentIndexChanged, this,
            [this] { host_->setImageType(imageType_.selectedTag()); });
    const std::pair<QAbstractButton*, void (Controller::*)()> scalings[] = {
        {ui.leftProportionally, &Controller::leftProportionally},
        {ui.leftNone, &Controller::leftNone},
        {ui.rightProportionally, &Controller::rightProportionally},
        {ui.rightNone, &Controller::rightNone}};
    for (const auto& [button, action] : scalings)
        connect(button, &QAbstractButton::clicked, this, [this, action] { host_->scale(action); });
    connect(stopButton_, &QAbstractButton::clicked, this, &MainWindow::stopSearch);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this,
            &MainWindow::stopSearch);
    connect(undo_, &QAction::triggered, this,
            [this] { start([](Controller& c) { c.undoLastMove(); }, Step::undo, false); });
    connect(host_.get(), &SearchHost::finished, this, &MainWindow::finish);
    // What an undo put back stays told until the next command, whatever is counted meanwhile.
    connect(host_.get(), &SearchHost::counted, this, [this](const ReviewSummary& summary) {
        if (summary.pairOnDisplay && !controls_->busy() && !putBackTold_)
            statusLine_->showPair(summary);
    });
    connect(&host_->progress(), &ScanProgress::changed, this, [this] {
        // The chooser has given a folder: the old pair goes, once.
        if (controls_->busy() && !scanBlanked_ &&
            host_->progress().scansStarted() != scansBefore_) {
            scanBlanked_ = true;
            blankPair();
        }
    });
    connect(&host_->progress(), &ScanProgress::unreadableRoot, this,
            [this](const QString& path, const QString& reason, int error) {
                unreadableRoot_ = RootProblem{path, reason, error};
            });
    connect(pairView_, &PairView::pairReady, this, [this] {
        pictureReady_ = true;
        takeAnswersWhenPainted();
    });
    connect(pairView_, &PairView::showInFolderRequested, this, &showInFolder);

    auto* quit = new QAction(tr("Quit"), this);
    quit->setShortcuts(QKeySequence::Quit);
    addAction(quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

// The button's own mnemonic would click it 100 ms late and drop presses meanwhile, and
// repeat while the key is held: the key is a shortcut of its own instead, taken at once and
// never repeated. The underline in the button's text stays.
void MainWindow::wireAnswer(QAbstractButton* button, Step step, void (Controller::*command)()) {
    const QKeySequence key = button->shortcut();
    button->setShortcut(QKeySequence());
    auto* shortcut = new QShortcut(key, this);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    connect(button, &QAbstractButton::clicked, this, [this, step, command] {
        if (!controls_->answersTaken())
            return;
        const bool asks = step != Step::skip && ui_->confirmation->isChecked();
        start([command](Controller& c) { (c.*command)(); }, step, !asks);
    });
}

void MainWindow::applySettings() {
    const WindowSettings settings = WindowSettings::load();
    selectImageType(settings.imageType);
    host_->setImageType(imageType_.selectedTag());
    ui_->confirmation->setChecked(settings.ask);
    host_->setAsk(settings.ask);
    ui_->moveToTrash->setChecked(settings.moveToTrash);
    host_->setMoveToTrash(settings.moveToTrash);
    if (!settings.geometry.isEmpty())
        restoreGeometry(settings.geometry);
    lastFolder_ = settings.lastFolder;
    if (qtDialogs_ && !lastFolder_.empty())
        qtDialogs_->setStartFolder(lastFolder_);
}

void MainWindow::saveSettings() const {
    WindowSettings settings;
    settings.imageType = imageType_.selectedTag();
    settings.ask = ui_->confirmation->isChecked();
    settings.moveToTrash = ui_->moveToTrash->isChecked();
    settings.geometry = saveGeometry();
    settings.lastFolder = lastFolder_;
    settings.save();
}

// blankNow: the pair on display goes at once, the search for the next begins; otherwise it
// stays until a folder is chosen or a question answered.
void MainWindow::start(SearchThread::Command command, Step step, bool blankNow) {
    step_ = step;
    stopped_ = false;
    unreadableRoot_.reset();
    tagAtStart_ = imageType_.selectedTag();
    scansBefore_ = host_->progress().scansStarted();
    scanBlanked_ = false;
    controls_->setBusy(true);
    if (blankNow)
        blankPair();
    statusLine_->searching();
    host_->run(std::move(command));
}

void MainWindow::blankPair() {
    pictureReady_ = false;
    pairView_->showSearching();
}

void MainWindow::finish(const ReviewSummary& summary) {
    const ReviewSummary before = std::exchange(summary_, summary);
    const bool scanned = host_->progress().scansStarted() != scansBefore_;
    controls_->setBusy(false);
    controls_->setUndoable(summary.undoable.has_value());
    if (!summary.root.empty())
        setWindowTitle(tr("%1 — Twinpics").arg(displayText(summary.root)));
    if (scanned && !unreadableRoot_) {
        lastFolder_ = summary.root;
        if (qtDialogs_)
            qtDialogs_->setStartFolder(lastFolder_);
    }
    const bool putBack =
        step_ == Step::undo && summary.session.filesTrashed < before.session.filesTrashed;
    putBackTold_ = putBack;
    if (putBack)
        statusLine_->showPutBack(displayText(*before.undoable), summary);
    if (summary.pairOnDisplay) {
        if (!putBack)
            statusLine_->showPair(summary);
        takeAnswersWhenPainted();
    } else if (unreadableRoot_) {
        statusLine_->showUnreadableRoot(unreadableRoot_->path, unreadableRoot_->reason,
                                        unreadableRoot_->error, summary);
        clearPairAndCounters();
    } else if (scanned) {
        // A scan stopped before its first pair has not found that there is none.
        if (stopped_)
            statusLine_->showWalkOver(summary, true);
        else
            statusLine_->showNoPairs(summary, imageTypeName(tagAtStart_));
        clearPairAndCounters();
    } else if (stopped_ || step_ == Step::left || step_ == Step::right || step_ == Step::skip) {
        showEndOfWalk(summary, before);
    }
    openRequests_->schedule();
    Q_EMIT commandFinished();
}

// The last pair stays in view, a side whose file the last answer removed saying so.
void MainWindow::showEndOfWalk(const ReviewSummary& summary, const ReviewSummary& before) {
    statusLine_->showWalkOver(summary, stopped_);
    const auto removal = [&](Step side) {
        if (step_ != side)
            return PairView::Removal::none;
        if (summary.scan.filesDeleted != before.scan.filesDeleted)
            return PairView::Removal::deleted;
        if (summary.scan.filesTrashed != before.scan.filesTrashed)
            return PairView::Removal::trashed;
        return PairView::Removal::none;
    };
    pairView_->showLastPair(removal(Step::left), removal(Step::right));
}

void MainWindow::clearPairAndCounters() {
    pairView_->clear();
    ui_->fileNumber->clear();
    ui_->maxNumber->clear();
    ui_->progressView->setValue(0);
}

// Input that came before the pair was painted is handled before the answer buttons are
// enabled, and so is dropped rather than taken for this pair.
void MainWindow::takeAnswersWhenPainted() {
    if (!pictureReady_ || controls_->busy() || !summary_.pairOnDisplay)
        return;
    repaint();
    QTimer::singleShot(0, this, [this] {
        if (pictureReady_ && !controls_->busy() && summary_.pairOnDisplay) {
            controls_->setPairReady(true);
            Q_EMIT answersTaken();
        }
    });
}

void MainWindow::stopSearch() {
    if (!controls_->busy())
        return;
    stopped_ = true;
    host_->stop();
    dialogs_.dismiss();
}

bool MainWindow::readyForRequests() const {
    return !controls_->busy();
}

void MainWindow::openPath(std::string path) {
    openRequests_->add(std::move(path));
}

std::size_t MainWindow::pendingOpenRequests() const {
    return openRequests_->pending();
}

void MainWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool MainWindow::selectImageType(int tag) {
    const int item = ui_->imageType->findData(tag);
    if (item >= 0)
        ui_->imageType->setCurrentIndex(item);
    return item >= 0;
}

// A close stops the search under way and answers an open question No; the application
// then ends (through the Controller, which hears the window close).
void MainWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    stopped_ = true;
    host_->stop();
    dialogs_.dismiss();
    QMainWindow::closeEvent(event);
}

// A folder dropped here is opened, never moved: the drop is taken as a link, or a copy.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedPaths(event->mimeData()).isEmpty())
        return;
    if (event->possibleActions() & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else
        return;
    event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QByteArray> paths = droppedPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->setDropAction(event->possibleActions() & Qt::LinkAction ? Qt::LinkAction
                                                                   : Qt::CopyAction);
    event->accept();
    for (const QByteArray& path : paths)
        openPath(path.toStdString());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::FileOpen) {
        const auto* open = static_cast<QFileOpenEvent*>(event);
        const QUrl url = open->url().isValid() ? open->url() : QUrl::fromLocalFile(open->file());
        if (url.isLocalFile())
            openPath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                         .toStdString());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace twinpics
