#include "Dialogs.h"

#include "ApplicationTitle.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
Dialogs::Seam* activeSeam = nullptr;
}

void Dialogs::setSeam(Seam* seam) {
    activeSeam = seam;
}

std::optional<std::string> Dialogs::openFile(QWidget* parent, const QString& filter) {
    return fileDialog(parent, {FileDialogKind::Open, filter});
}

std::optional<std::string> Dialogs::saveFile(QWidget* parent, const QString& filter) {
    return fileDialog(parent, {FileDialogKind::Save, filter});
}

std::optional<std::string> Dialogs::saveFile(QWidget* parent, const QString& filter,
                                             QString& chosenFilter) {
    return fileDialog(parent, {FileDialogKind::Save, filter}, &chosenFilter);
}

bool Dialogs::question(const QString& text) {
    const Box box{BoxKind::Question, ApplicationTitle::get(), text};
    if (activeSeam && activeSeam->question)
        return activeSeam->question(box);
    QMessageBox message(QMessageBox::Question, box.caption, box.text);
    QPushButton* yes = message.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    message.setDefaultButton(message.addButton(QStringLiteral("Nie"), QMessageBox::NoRole));
    message.setWindowModality(Qt::ApplicationModal);
    message.exec();
    return message.clickedButton() == yes;
}

void Dialogs::messageBox(const QString& text) {
    showBox({BoxKind::Message, ApplicationTitle::get(), text});
}

void Dialogs::errorBox(const QString& text) {
    showBox({BoxKind::Error, ApplicationTitle::get(), text});
}

std::optional<std::string> Dialogs::fileDialog(QWidget* parent, const FileDialogRequest& request,
                                               QString* chosenFilter) {
    if (activeSeam && activeSeam->fileDialog) {
        if (chosenFilter && activeSeam->chosenFilter)
            *chosenFilter = activeSeam->chosenFilter();
        return activeSeam->fileDialog(request);
    }

    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    if (chosenFilter)
        *chosenFilter = dialog->selectedNameFilter();
    return QFile::encodeName(dialog->selectedFiles().constFirst()).toStdString();
}

std::unique_ptr<QFileDialog> Dialogs::makeFileDialog(QWidget* parent,
                                                     const FileDialogRequest& request) {
    const QString title = request.kind == FileDialogKind::Open ? QString::fromUtf8("Otwórz")
                                                               : QStringLiteral("Zapisz jako");
    auto dialog = std::make_unique<QFileDialog>(parent, title, QString(), request.filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (request.kind == FileDialogKind::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    return dialog;
}

void Dialogs::showBox(const Box& box) {
    if (activeSeam && activeSeam->box) {
        activeSeam->box(box);
        return;
    }
    QMessageBox message(box.kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        box.caption, box.text, QMessageBox::Ok);
    message.setWindowModality(Qt::ApplicationModal);
    message.exec();
}
