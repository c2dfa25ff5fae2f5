#include "qt_dialogs.h"

#include "path_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace twinpics {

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
    QObject::connect(box, &QDialog::finished, box, [box, yes, answered = std::move(answered)] {
        answered(box->clickedButton() == yes ? 1 : 0);
    });
    open(box);
}

void QtDialogs::chooseFolder(const std::string& title, const std::string& startFolder,
                             std::function<void(std::optional<std::string>)> chosen) {
    const std::string& start = startFolder_.empty() ? startFolder : startFolder_;
    auto* chooser = new QFileDialog(window_, displayText(title), displayText(start));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    QObject::connect(chooser, &QDialog::finished, chooser,
                     [chooser, chosen = std::move(chosen)](int result) {
                         const QStringList folders = chooser->selectedFiles();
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
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] { closed(); });
    open(box);
}

void QtDialogs::beep() {
    QApplication::beep();
}

void QtDialogs::dismiss() {
    const auto dialogs = open_;
    for (const QPointer<QDialog>& dialog : dialogs)
        if (dialog)
            dialog->reject();
}

void QtDialogs::open(QDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    open_.removeAll(nullptr);
    open_.append(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace twinpics
