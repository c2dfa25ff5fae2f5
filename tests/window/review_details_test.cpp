// What the review window tells beside the pictures and at the end of a search: each file's
// size, date and pixel size, names that are not UTF-8, paths too long for their field, the
// end states of a walk or a scan, the trash and its undo, the settings kept from one run to
// the next, a cancelled folder chooser, and a folder chosen by a name that is not UTF-8.
#include "main_window.h"
#include "path_field.h"
#include "path_text.h"
#include "picture_fixtures.h"
#include "ui_review_window.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace twinpics;
using twinpics::test::answerChooser;
using twinpics::test::answerNextDialog;
using twinpics::test::clickMessageBoxButton;
using twinpics::test::TempTree;
using twinpics::test::WindowFixture;
using twinpics::test::writeFile;

namespace {

QSet<QString> shownPair(const WindowFixture& f) {
    return {f.leftPath(), f.rightPath()};
}

void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ctrl+Z, and the command it starts run to its end.
void undo(WindowFixture& f) {
    QTest::keyClick(&f.window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.window.isSearching());
    f.idle();
}

QString dataHome() {
    return QFile::decodeName(qgetenv("XDG_DATA_HOME"));
}

// The end states a search can leave, each shown after a pair of another folder was on
// display.
enum class EndState {
    walkOverDeleting,
    walkOverTrashing,
    noCandidates,
    noPairs,
    missingFolder,
    fileForAFolder,
    unreadableFolder
};

} // namespace

class ReviewDetailsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void eachSideTellsItsFilesSizeDateAndPixels();
    void aNameThatIsNotUtf8IsShownAndItsPictureDecoded();
    void aLongPathIsShortenedInItsFoldersNeverInTheName();
    void theEndStates_data();
    void theEndStates();
    void theStatusLineSaysWhenAQuestionWaits();
    void aFileMovedToTheTrashComesBackWithUndo();
    void anUndoAfterTheWalkSaysWhatCameBack();
    void aFailedMoveToTheTrashKeepsTheFile();
    void theSettingsOutliveTheWindow();
    void theChooserStartsInTheFolderLastScannedAndIsWaitedFor();
    void cancellingTheChooserKeepsTheWalk();
    void aNameThatIsNotUtf8IsFoundAgainByItsBytes();
    void aChosenFolderNamedInBytesThatAreNotUtf8IsScanned();

private:
    QTemporaryDir home_;
};

void ReviewDetailsTest::initTestCase() {
    twinpics::test::useOwnFolders();
    // The chooser starts in the home folder: an empty one of the test's own.
    QVERIFY(home_.isValid());
    qputenv("HOME", QFile::encodeName(home_.path()));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each test starts from the settings of a first run.
void ReviewDetailsTest::init() {
    QSettings("io.github.twinpics", "Twinpics").clear();
}

void ReviewDetailsTest::eachSideTellsItsFilesSizeDateAndPixels() {
    TempTree tree;
    tree.writePng("march.png", Qt::red, {64, 48});
    QVERIFY(QFile::resize(tree.path("march.png"), 123456));
    tree.copy("march.png", "november.png");
    const QDateTime march(QDate(2021, 3, 4), QTime(5, 6));
    const QDateTime november(QDate(2022, 11, 12), QTime(13, 14));
    setModified(tree.path("march.png"), march);
    setModified(tree.path("november.png"), november);
    WindowFixture f;
    f.scan(tree);

    QCOMPARE(f.window.windowTitle(), tree.root() + " — Twinpics");
    QCOMPARE(f.ui.leftPath->toolTip(), tree.path(f.leftPath()));
    QCOMPARE(f.ui.rightPath->toolTip(), tree.path(f.rightPath()));
    const auto details = [](const QDateTime& modified) {
        return "123.5 kB (123,456 bytes) · " + QLocale().toString(modified, QLocale::ShortFormat) +
               " · 64 × 48 pixels";
    };
    QLabel& marchSide = f.leftPath() == "march.png" ? *f.ui.leftDetails : *f.ui.rightDetails;
    QLabel& novemberSide = &marchSide == f.ui.leftDetails ? *f.ui.rightDetails : *f.ui.leftDetails;
    QTRY_COMPARE(marchSide.text(), details(march));
    QTRY_COMPARE(novemberSide.text(), details(november));
    QVERIFY(marchSide.text().contains("3/4/21"));
}

void ReviewDetailsTest::aNameThatIsNotUtf8IsShownAndItsPictureDecoded() {
    TempTree tree;
    tree.writePng("picture.png", Qt::blue);
    const QByteArray picture = readAll(tree.path("picture.png"));
    QVERIFY(QFile::remove(tree.path("picture.png")));
    writeFile(tree.rootBytes() + "/caf\xe9.png", picture);
    writeFile(tree.rootBytes() + "/caf\xe9 copy.png", picture);
    WindowFixture f;
    f.scan(tree);

    QCOMPARE(shownPair(f), QSet<QString>({"caf\uFFFD.png", "caf\uFFFD copy.png"}));
    QCOMPARE(f.ui.leftPath->toolTip(), tree.root() + "/" + f.leftPath());
    QTRY_VERIFY(f.ui.leftImage->hasImage());
    QTRY_VERIFY(f.ui.rightImage->hasImage());
    QVERIFY(f.ui.rightDetails->text().contains("40 × 30 pixels"));
}

// For every width: the whole path when it fits; else the folders shortened in their middle
// and the name whole; else the name alone while it fits; else the name shortened. Never
// wider than the room.
void ReviewDetailsTest::aLongPathIsShortenedInItsFoldersNeverInTheName() {
    const QFontMetrics metrics(QApplication::font());
    const QString name = "IMG_2041.png";
    const QString path = "holidays/2019/summer by the sea/day three/" + name;
    const int whole = metrics.horizontalAdvance(path);
    const int nameWithFolder = metrics.horizontalAdvance("…/" + name);
    const int ellipsis = metrics.horizontalAdvance("…");
    int middleElisions = 0, nameElisions = 0;
    for (int width = whole + 10; width >= ellipsis; --width) {
        const QString shown = elidedPath(path, metrics, width);
        const QString why = QString("%1 px: %2").arg(width).arg(shown);
        QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(why));
        if (width >= whole) {
            QCOMPARE(shown, path);
        } else if (width >= nameWithFolder) {
            QVERIFY2(shown.endsWith("/" + name) && shown.contains("…"), qPrintable(why));
            QVERIFY2(shown.startsWith("…") || shown.startsWith("h"), qPrintable(why));
            ++middleElisions;
        } else if (width >= metrics.horizontalAdvance("…/…")) {
            // No room for a folder, even elided: the mark that there were some, and the name,
            // cut in its middle when even that does not fit.
            QVERIFY2(shown.startsWith("…/"), qPrintable(why));
            if (!shown.endsWith("/" + name))
                ++nameElisions;
        } else {
            QVERIFY2(shown.contains("…") && !shown.contains("/"), qPrintable(why));
        }
    }
    QVERIFY(middleElisions > 10 && nameElisions > 10);
    // Some widths keep the start of the path as well as the name.
    QVERIFY(elidedPath(path, metrics, whole - 1).startsWith("holidays"));
    // A name without folders is shortened in its middle.
    QVERIFY(elidedPath(name, metrics, metrics.horizontalAdvance(name) - 1).contains("…"));
}

void ReviewDetailsTest::theEndStates_data() {
    QTest::addColumn<EndState>("state");
    QTest::addColumn<QString>("status"); // a pattern; %1 stands for the folder
    QTest::newRow("walk over, a file deleted")
        << EndState::walkOverDeleting
        << "No more duplicates · 1 pair shown · 1 file deleted · .* freed";
    QTest::newRow("walk over, a file in the trash")
        << EndState::walkOverTrashing
        << "No more duplicates · 1 pair shown · 1 file moved to the trash \\(.*\\)";
    QTest::newRow("no candidates") << EndState::noCandidates << "No duplicate PNG files in %1";
    QTest::newRow("candidates but no pairs") << EndState::noPairs << "No duplicate PNG files in %1";
    QTest::newRow("a missing folder") << EndState::missingFolder << "%1 does not exist";
    QTest::newRow("a file for a folder")
        << EndState::fileForAFolder << "%1 is a file, not a folder";
    QTest::newRow("an unreadable folder")
        << EndState::unreadableFolder << "%1 cannot be read: Permission denied";
}

// Each end state says what happened in the status line; a scan that found no pair leaves
// no pane, path, detail or count of the pair shown before it.
void ReviewDetailsTest::theEndStates() {
    QFETCH(EndState, state);
    QFETCH(QString, status);
    if (state == EndState::unreadableFolder && ::geteuid() == 0)
        QSKIP("permission bits stop nothing for root");
    TempTree before;
    before.writeTwins("before", Qt::gray, 1000);
    TempTree tree;
    QString folder = tree.root();
    const auto unlock = qScopeGuard([&] {
        if (state == EndState::unreadableFolder)
            ::chmod(QFile::encodeName(folder).constData(), 0755); // so that it can be removed
    });
    switch (state) {
    case EndState::walkOverDeleting:
    case EndState::walkOverTrashing:
        tree.writeTwins("last", Qt::red, 2000);
        break;
    case EndState::noCandidates:
        tree.writeBytes("notes.txt", "not a candidate");
        break;
    case EndState::noPairs:
        tree.writePng("red.png", Qt::red);
        tree.writePng("blue.png", Qt::blue);
        break;
    case EndState::missingFolder:
        folder = tree.path("gone");
        break;
    case EndState::fileForAFolder:
        tree.writePng("lone.png", Qt::red);
        folder = tree.path("lone.png");
        break;
    case EndState::unreadableFolder:
        QVERIFY(QDir(tree.root()).mkdir("locked"));
        folder = tree.path("locked");
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0) == 0);
        break;
    }
    const bool walk = state == EndState::walkOverDeleting || state == EndState::walkOverTrashing;
    WindowFixture f;
    f.setAsk(false);
    f.ui.moveToTrash->setChecked(state == EndState::walkOverTrashing);
    f.scan(before);
    f.window.openPath(QFile::encodeName(folder).toStdString());
    f.settle();
    if (walk) {
        f.click(f.ui.right);
    }

    const QString text = f.window.statusMessage().text();
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        status.contains("%1") ? status.arg(QRegularExpression::escape(folder)) : status));
    QVERIFY2(expected.match(text).hasMatch(), qPrintable(text));
    QVERIFY(f.ui.open->isEnabled());
    QVERIFY(!f.ui.left->isEnabled() && !f.ui.right->isEnabled() && !f.ui.skipTheRope->isEnabled());
    if (walk) {
        // The last pair stays, its right side saying where the file went.
        const QString gone = state == EndState::walkOverDeleting ? "Deleted" : "Moved to the trash";
        QCOMPARE(f.ui.rightDetails->text(), gone);
        QCOMPARE(f.ui.rightImage->message(), gone);
        QVERIFY2(f.ui.leftDetails->text().contains(" (2,000 bytes) · "),
                 qPrintable(f.ui.leftDetails->text()));
        QVERIFY(f.ui.leftImage->hasImage());
        QVERIFY(!f.leftPath().isEmpty() && !f.rightPath().isEmpty());
        return;
    }
    for (const QLineEdit* path : {f.ui.leftPath, f.ui.rightPath})
        QVERIFY(path->text().isEmpty() && path->toolTip().isEmpty());
    for (const QLabel* details : {f.ui.leftDetails, f.ui.rightDetails})
        QVERIFY(details->text().isEmpty());
    QVERIFY(!f.ui.leftImage->hasImage() && !f.ui.rightImage->hasImage());
    QVERIFY(f.ui.fileNumber->text().isEmpty() && f.ui.maxNumber->text().isEmpty());
    QCOMPARE(f.ui.progressView->value(), 0);
}

// While the question is open the search waits for the user: the status line says so, not
// that it is comparing, and takes up the search again once answered.
void ReviewDetailsTest::theStatusLineSaysWhenAQuestionWaits() {
    TempTree tree;
    tree.writeTwins("asked", Qt::red, 1000);
    tree.writeTwins("next", Qt::blue, 2000);
    WindowFixture f;
    f.scan(tree);
    QString whileAsked;
    answerNextDialog([&](QWidget* dialog) {
        whileAsked = f.window.statusMessage().text();
        clickMessageBoxButton(dialog, "No");
    });
    f.click(f.ui.left);
    QCOMPARE(whileAsked, QString("Waiting for your answer…"));
    QVERIFY2(f.window.statusMessage().text().startsWith("Pair 2 of 2 "),
             qPrintable(f.window.statusMessage().text()));
}

// In the trash, the file has its .trashinfo; Ctrl+Z puts it back at its path, and the walk
// goes on forward from the pair it had reached.
void ReviewDetailsTest::aFileMovedToTheTrashComesBackWithUndo() {
    TempTree tree;
    tree.writeTwins("undone", Qt::red, 1000);
    tree.writeTwins("next", Qt::blue, 2000);
    tree.writeTwins("last", Qt::green, 3000);
    WindowFixture f;
    f.setAsk(false);
    QTest::mouseClick(f.ui.moveToTrash, Qt::LeftButton);
    QVERIFY(f.ui.moveToTrash->isChecked());
    f.scan(tree);
    QCOMPARE(shownPair(f), QSet<QString>({"undone.png", "undone copy.png"}));
    const QString right = f.rightPath();
    const QString trashed = dataHome() + "/Trash/files/" + right;
    const QString info = dataHome() + "/Trash/info/" + right + ".trashinfo";

    f.click(f.ui.right);
    QVERIFY(!tree.exists(right));
    QVERIFY(QFile::exists(trashed));
    QVERIFY2(readAll(info).startsWith("[Trash Info]\nPath=" + QFile::encodeName(tree.root()) + "/"),
             readAll(info));
    QVERIFY(readAll(info).contains("\nDeletionDate="));
    QCOMPARE(shownPair(f), QSet<QString>({"next.png", "next copy.png"}));

    undo(f);
    QVERIFY(tree.exists(right));
    QVERIFY(!QFile::exists(trashed) && !QFile::exists(info));
    QCOMPARE(shownPair(f), QSet<QString>({"next.png", "next copy.png"}));
    QVERIFY(f.window.takesAnswers());
    // What came back is told until the next answer, after the count of what is left too.
    QTest::qWait(500);
    QCOMPARE(f.window.statusMessage().text(), tree.path(right) + " is back from the trash");
    f.click(f.ui.skipTheRope);
    QCOMPARE(shownPair(f), QSet<QString>({"last.png", "last copy.png"}));
}

// Undone once the walk is over, the status line says what came back.
void ReviewDetailsTest::anUndoAfterTheWalkSaysWhatCameBack() {
    TempTree tree;
    tree.writeTwins("last", Qt::green, 1000);
    WindowFixture f;
    f.setAsk(false);
    f.ui.moveToTrash->setChecked(true);
    f.scan(tree);
    const QString right = f.rightPath();
    f.click(f.ui.right);
    QVERIFY(!tree.exists(right));
    QCOMPARE(f.ui.rightDetails->text(), QString("Moved to the trash"));

    undo(f);
    QVERIFY(tree.exists(right));
    QCOMPARE(f.window.statusMessage().text(), tree.path(right) + " is back from the trash");
}

// With no trash to be had (the data folder is a file), the file stays and the user is told.
void ReviewDetailsTest::aFailedMoveToTheTrashKeepsTheFile() {
    TempTree tree;
    tree.writeTwins("kept", Qt::red, 1000);
    tree.writeBytes("not a folder", "the data folder, as a file");
    WindowFixture f;
    f.setAsk(false);
    f.ui.moveToTrash->setChecked(true);
    f.scan(tree);
    const QString right = f.rightPath();

    const QByteArray ownDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.path("not a folder")));
    QString message;
    answerNextDialog([&](QWidget* dialog) {
        message = qobject_cast<QMessageBox*>(dialog)->text();
        qobject_cast<QMessageBox*>(dialog)->accept();
    });
    f.click(f.ui.right);
    qputenv("XDG_DATA_HOME", ownDataHome);

    QCOMPARE(f.desktop.failures, 1);
    QVERIFY2(message.startsWith("Could not move to the trash\n" + tree.path(right)),
             qPrintable(message));
    QVERIFY(tree.exists(right));
    QVERIFY(!f.window.statusMessage().text().contains("moved to the trash"));
}

// The image type, the question, the trash, the window's geometry and the last folder are
// those of the last run, and the chooser starts in that folder.
void ReviewDetailsTest::theSettingsOutliveTheWindow() {
    TempTree tree;
    tree.writeTwins("gifs are none", Qt::red, 1000);
    {
        WindowFixture f;
        f.ui.imageType->setCurrentIndex(1); // GIF
        f.setAsk(false);
        f.ui.moveToTrash->setChecked(true);
        f.window.resize(900, 640);
        f.scan(tree);
        f.window.close();
    }
    MainWindow again;
    QCOMPARE(again.ui().imageType->currentData().toInt(), 1);
    QVERIFY(!again.ui().confirmation->isChecked());
    QVERIFY(again.ui().moveToTrash->isChecked());
    QCOMPARE(again.size(), QSize(900, 640));
    again.show();
    QString startedIn;
    answerChooser(QString(), &startedIn);
    QTest::mouseClick(again.ui().open, Qt::LeftButton);
    QTRY_VERIFY(twinpics::test::dialogAnswered());
    QTRY_VERIFY(!again.isSearching());
    QCOMPARE(startedIn, tree.root());
}

// Within one run too, the next chooser starts where the last scan was; while it is open the
// status line says that the search waits, not what it last did.
void ReviewDetailsTest::theChooserStartsInTheFolderLastScannedAndIsWaitedFor() {
    TempTree tree;
    tree.writePng("alone.png", Qt::red);
    MainWindow window;
    window.show();
    window.openPath(tree.rootBytes());
    QTRY_VERIFY(window.pendingOpenRequests() == 0 && !window.isSearching());
    QString startedIn, whileChoosing;
    answerNextDialog([&](QWidget* dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(chooser != nullptr);
        startedIn = chooser->directory().absolutePath();
        whileChoosing = window.statusMessage().text();
        chooser->reject();
    });
    QTest::mouseClick(window.ui().open, Qt::LeftButton);
    QTRY_VERIFY(twinpics::test::dialogAnswered());
    QTRY_VERIFY(!window.isSearching());
    QCOMPARE(startedIn, tree.root());
    QCOMPARE(whileChoosing, QString("Waiting for your answer…"));
}

// A pair on display, Open, and Cancel: the same pair, still answered where it stood.
void ReviewDetailsTest::cancellingTheChooserKeepsTheWalk() {
    TempTree tree;
    tree.writeTwins("kept in view", Qt::red, 1000);
    tree.writeTwins("next", Qt::blue, 2000);
    WindowFixture f;
    f.setAsk(false);
    answerChooser(tree.root());
    f.click(f.ui.open);
    const QString left = f.leftPath(), right = f.rightPath();
    QCOMPARE(QSet<QString>({left, right}),
             QSet<QString>({"kept in view.png", "kept in view copy.png"}));

    QString shownWhileChoosing;
    answerNextDialog([&](QWidget* dialog) {
        shownWhileChoosing = f.leftPath();
        qobject_cast<QFileDialog*>(dialog)->reject();
    });
    QTest::mouseClick(f.ui.open, Qt::LeftButton);
    QTRY_VERIFY(twinpics::test::dialogAnswered());
    f.idle();
    QCOMPARE(shownWhileChoosing, left);
    QCOMPARE(f.leftPath(), left);
    QCOMPARE(f.rightPath(), right);
    QVERIFY(f.window.takesAnswers());
    QVERIFY(f.ui.left->isEnabled() && f.ui.right->isEnabled() && f.ui.skipTheRope->isEnabled());

    f.click(f.ui.right);
    QVERIFY(!tree.exists(right));
    QVERIFY(tree.exists(left));
    QCOMPARE(shownPair(f), QSet<QString>({"next.png", "next copy.png"}));
}

// The chooser gives text; a name that is not UTF-8 comes with replacement characters, and
// its bytes are found again among its folder's entries, unless two entries read alike.
void ReviewDetailsTest::aNameThatIsNotUtf8IsFoundAgainByItsBytes() {
    TempTree tree;
    const std::string latin = tree.rootBytes() + "/caf\xe9";
    const std::string nested = latin + "/d\xfc" + "sseldorf/deeper";
    QVERIFY(::mkdir(latin.c_str(), 0755) == 0);
    QVERIFY(::mkdir((latin + "/d\xfc" + "sseldorf").c_str(), 0755) == 0);
    QVERIFY(::mkdir(nested.c_str(), 0755) == 0);
    QVERIFY(displayText(nested).contains(QChar::ReplacementCharacter));
    QCOMPARE(pathBytes(displayText(latin)), latin);
    QCOMPARE(pathBytes(displayText(nested)), nested);
    QCOMPARE(pathBytes(tree.root()), tree.rootBytes());

    // café in Latin-1 and cafè read alike: neither is taken for the other.
    const std::string twin = tree.rootBytes() + "/caf\xe8";
    QVERIFY(::mkdir(twin.c_str(), 0755) == 0);
    const std::string guessed = pathBytes(displayText(latin));
    QVERIFY(guessed != latin && guessed != twin);
}

void ReviewDetailsTest::aChosenFolderNamedInBytesThatAreNotUtf8IsScanned() {
    TempTree tree;
    const std::string folder = tree.rootBytes() + "/caf\xe9";
    QVERIFY(::mkdir(folder.c_str(), 0755) == 0);
    tree.writePng("picture.png", Qt::blue);
    const QByteArray picture = readAll(tree.path("picture.png"));
    writeFile(folder + "/one.png", picture);
    writeFile(folder + "/two.png", picture);
    WindowFixture f;
    answerChooser(displayText(folder));
    QTest::mouseClick(f.ui.open, Qt::LeftButton);
    QTRY_VERIFY(twinpics::test::dialogAnswered());
    f.idle();
    QCOMPARE(f.window.windowTitle(), displayText(folder) + " — Twinpics");
    QCOMPARE(shownPair(f), QSet<QString>({"one.png", "two.png"}));
}

QTEST_MAIN(ReviewDetailsTest)
#include "review_details_test.moc"
