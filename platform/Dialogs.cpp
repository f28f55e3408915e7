/*
 * Puts the program's questions, messages and file choices to the person and blocks the caller
 * until they are answered. Each request goes first to the active seam; where no seam is set, or it
 * has no handler for that request, a real dialog is built and run. Choices of one file or folder
 * pass through fileDialog, and openFiles handles several, both with dialogs from makeFileDialog.
 * Paths leave as the file system's bytes rather than as Qt strings.
 */
#include "Dialogs.h"

#include "ApplicationTitle.h"
#include "FixedSize.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Not owned: whoever sets a seam keeps it alive until setSeam gets another one or null, which
// brings the real dialogs back.
Dialogs::Seam* activeSeam = nullptr;

// A message box is of one size: the compositor's maximize must not end the program.
void execOfFixedSize(QMessageBox& message) {
    // exec() blocks, so the size is fixed from its event loop, after the box has been shown. With
    // the box as context, the call is dropped if the box goes first, and the captured reference
    // cannot dangle.
    QTimer::singleShot(0, &message, [&message] { FixedSize::keep(message); });
    message.exec();
}
} // namespace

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

std::vector<std::string> Dialogs::openFiles(QWidget* parent, const QString& filter) {
    const FileDialogRequest request{FileDialogKind::OpenSeveral, filter};
    if (activeSeam && activeSeam->severalFilesDialog)
        return activeSeam->severalFilesDialog(request);
    std::vector<std::string> chosen;
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted)
        return chosen;
    for (const QString& file : dialog->selectedFiles())
        chosen.push_back(QFile::encodeName(file).toStdString());
    return chosen;
}

std::optional<std::string> Dialogs::openFolder(QWidget* parent) {
    return fileDialog(parent, {FileDialogKind::OpenFolder, QString()});
}

void Dialogs::information(QWidget* parent, const QString& title, const QString& text) {
    if (activeSeam && activeSeam->box) {
        activeSeam->box({BoxKind::Information, title, text});
        return;
    }
    const std::unique_ptr<QDialog> dialog = makeInformation(parent, title, text);
    dialog->exec();
}

std::unique_ptr<QDialog> Dialogs::makeInformation(QWidget* parent, const QString& title,
                                                  const QString& text) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Made without a parent: the scroll area takes the label in setWidget, and the layout hands
    // the scroll area and the buttons to the dialog, which deletes them all.
    auto* label = new QLabel(text);
    // Left to detect the format itself, the label would render text that looks like markup instead
    // of showing it literally.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setMargin(8);
    auto* scroll = new QScrollArea;
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    // The whole text where the screen has room; otherwise as much as fits, and the rest scrolls.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen to ask, a height of 600 is assumed.
    const int room = screen ? screen->availableGeometry().height() : 600;
    const int chrome = buttons->sizeHint().height() + 2 * layout->contentsMargins().top() +
                       layout->spacing() + 48; // the title bar and the frame, about
    // With the horizontal bar off, text wider than the view could not be reached, so the width
    // holds the whole label and the vertical bar beside it.
    scroll->setMinimumWidth(label->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    // With 1040 of room and 120 of chrome, a text 300 high gets 300, while one of 2000 gets 920
    // and scrolls. The limit never falls below 100, however low the screen.
    scroll->setFixedHeight(std::min(label->sizeHint().height(), std::max(room - chrome, 100)));
    return dialog;
}

bool Dialogs::question(const QString& text) {
    const Box box{BoxKind::Question, ApplicationTitle::get(), text};
    if (activeSeam && activeSeam->question)
        return activeSeam->question(box);
    QMessageBox message(QMessageBox::Question, box.caption, box.text);
    QPushButton* yes = message.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    // Nie is the default, so pressing Enter at once does not agree to anything.
    message.setDefaultButton(message.addButton(QStringLiteral("Nie"), QMessageBox::NoRole));
    message.setWindowModality(Qt::ApplicationModal);
    execOfFixedSize(message);
    // Closing the box or pressing Escape does not click Tak, so both count as no.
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
    // An accepted dialog with nothing selected counts as cancelled; constFirst() below needs a
    // list that is not empty.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // Reached only on acceptance: a real dialog that is cancelled leaves the caller's string as it
    // was.
    if (chosenFilter)
        *chosenFilter = dialog->selectedNameFilter();
    return QFile::encodeName(dialog->selectedFiles().constFirst()).toStdString();
}

std::unique_ptr<QFileDialog> Dialogs::makeFileDialog(QWidget* parent,
                                                     const FileDialogRequest& request) {
    struct Kind {
        const char* title;
        QFileDialog::AcceptMode accept;
        QFileDialog::FileMode files;
    };
    // Indexed by the value of FileDialogKind, so the rows must keep the order of its enumerators:
    // OpenSeveral is 2 and finds "Dodaj pliki". A new kind needs its row in the same place, or the
    // lookup reads the wrong row or past the end.
    static constexpr Kind kinds[] = {
        {"Otwórz", QFileDialog::AcceptOpen, QFileDialog::ExistingFile},
        {"Zapisz jako", QFileDialog::AcceptSave, QFileDialog::AnyFile},
        {"Dodaj pliki", QFileDialog::AcceptOpen, QFileDialog::ExistingFiles},
        {"Dodaj folder", QFileDialog::AcceptOpen, QFileDialog::Directory},
    };
    const Kind& kind = kinds[static_cast<int>(request.kind)];
    auto dialog = std::make_unique<QFileDialog>(parent, QString::fromUtf8(kind.title), QString(),
                                                request.filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(kind.accept);
    dialog->setFileMode(kind.files);
    if (request.kind == FileDialogKind::OpenFolder)
        dialog->setOption(QFileDialog::ShowDirsOnly);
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
    execOfFixedSize(message);
}
