/*
 * Shows each dialog as a non-modal window parented to the main window and deleted once closed, and
 * reports its outcome through the given callback when it finishes. open_ holds guarded pointers,
 * so dismiss rejects only dialogs that still exist. The folder chooser's answer passes through
 * pathBytes, so a folder whose name is not UTF-8 comes back as its real bytes.
 */
#include "qt_dialogs.h"

#include "path_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>

namespace twinpics {
namespace {

// Qt's chooser checks the folder it gives by the text of its name, and so refuses one whose
// name is not UTF-8 as not found: such a folder is looked for by its bytes instead.
class FolderChooser final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList folders = selectedFiles();
        // A single selection holding replacement characters is checked by its bytes, and when that
        // names a folder the chooser closes as accepted.
        struct stat status {};
        if (folders.size() == 1 && folders.first().contains(QChar::ReplacementCharacter) &&
            ::stat(pathBytes(folders.first()).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            // QDialog::accept closes the dialog without QFileDialog's check by name text.
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

void QtDialogs::askAlert(const std::string& title, const std::string& message,
                         const std::string& defaultButton, const std::string& alternateButton,
                         std::function<void(int)> answered) {
    auto* box = new QMessageBox(QMessageBox::Question, displayText(title), displayText(message),
                                QMessageBox::NoButton, window_);
    box->setObjectName("alert");
    box->setTextFormat(Qt::PlainText);
    QPushButton* yes = box->addButton(displayText(defaultButton), QMessageBox::YesRole);
    QPushButton* no = box->addButton(displayText(alternateButton), QMessageBox::NoRole);
    yes->setObjectName("alertDefault");
    no->setObjectName("alertAlternate");
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
    // The answer is 1 only when the default button was clicked; any other way of closing,
    // including Escape or dismiss, gives 0.
    QObject::connect(box, &QDialog::finished, box, [box, yes, answered = std::move(answered)] {
        answered(box->clickedButton() == yes ? 1 : 0);
    });
    open(box);
}

void QtDialogs::chooseFolder(const std::string& title, const std::string& startFolder,
                             std::function<void(std::optional<std::string>)> chosen) {
    // A remembered start folder takes precedence over the one passed in.
    const std::string& start = startFolder_.empty() ? startFolder : startFolder_;
    auto* chooser = new FolderChooser(window_, displayText(title), displayText(start));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    QObject::connect(chooser, &QDialog::finished, chooser,
                     [chooser, chosen = std::move(chosen)](int result) {
                         const QStringList folders = chooser->selectedFiles();
                         // A cancelled chooser, or one with nothing selected, answers with no
                         // folder.
                         if (result != QDialog::Accepted || folders.isEmpty())
                             chosen(std::nullopt);
                         else
                             chosen(pathBytes(folders.first()));
                     });
    open(chooser);
}

void QtDialogs::reportFailure(const std::string& title, const std::string& message,
                              std::function<void()> closed) {
    auto* box = new QMessageBox(QMessageBox::Warning, displayText(title), displayText(message),
                                QMessageBox::Ok, window_);
    box->setObjectName("failure");
    box->setTextFormat(Qt::PlainText);
    // closed runs however the box was closed.
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
    open(box);
}

void QtDialogs::beep() {
    QApplication::beep();
}

void QtDialogs::dismiss() {
    // Iterates a copy, since a callback run on reject can open another dialog and change open_.
    const auto dialogs = open_;
    for (const QPointer<QDialog>& dialog : dialogs)
        if (dialog)
            dialog->reject();
}

void QtDialogs::open(QDialog* dialog) {
    // Deleted on close, which nulls its QPointer in open_.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    // Entries whose dialogs are gone are dropped here, so open_ does not grow.
    open_.removeAll(nullptr);
    open_.append(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace twinpics
