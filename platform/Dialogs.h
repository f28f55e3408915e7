#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QFileDialog;
class QWidget;

// The modal boxes and file dialogs the program shows. Tests answer them through a seam instead
// of a person: while a seam is set, nothing is shown and the seam gets the request.
class Dialogs {
public:
    enum class FileDialogKind { Open, Save, OpenSeveral, OpenFolder };

    struct FileDialogRequest {
        FileDialogKind kind;
        QString filter; // Qt's form: "Name (*.a *.b);;Other (*.c)"
    };

    enum class BoxKind { Message, Error, Question, Information };

    struct Box {
        BoxKind kind;
        QString caption;
        QString text;
    };

    struct Seam {
        // Answers a file dialog: the chosen path, or nothing for Cancel.
        std::function<std::optional<std::string>(const FileDialogRequest&)> fileDialog;
        // Answers a dialog choosing several files: the chosen paths, none for Cancel.
        std::function<std::vector<std::string>(const FileDialogRequest&)> severalFilesDialog;
        std::function<void(const Box&)> box;
        // Answers a yes-or-no question.
        std::function<bool(const Box&)> question;
        // The filter the person picked in the last file dialog (empty: the first one).
        std::function<QString()> chosenFilter;
    };

    static void setSeam(Seam* seam);

    // The chosen file's full path as the file system spells it, or nothing when cancelled.
    static std::optional<std::string> openFile(QWidget* parent, const QString& filter);
    static std::optional<std::string> saveFile(QWidget* parent, const QString& filter);
    // The chosen files' paths, in the dialog's order; none when cancelled.
    static std::vector<std::string> openFiles(QWidget* parent, const QString& filter);
    // The chosen folder's path, or nothing when cancelled.
    static std::optional<std::string> openFolder(QWidget* parent);
    // As saveFile, and tells which of the filters the person picked.
    static std::optional<std::string> saveFile(QWidget* parent, const QString& filter,
                                               QString& chosenFilter);

    // The simple message box: the application's title, the text, one OK button, no icon.
    static void messageBox(const QString& text);
    // The standard error box: as above with a stop icon.
    static void errorBox(const QString& text);
    // Information under a title of its own, with one OK button: a dialog to a screen reader,
    // not an alert; its text scrolls where the screen is too low for it.
    static void information(QWidget* parent, const QString& title, const QString& text);
    // A question with the buttons Tak and Nie; true for Tak.
    static bool question(const QString& text);

    // Qt's own file dialog, made ready for the request; it matches its name filters without
    // regard to letter case on every desktop.
    static std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent,
                                                       const FileDialogRequest& request);

    // The dialog information() shows, made ready.
    static std::unique_ptr<QDialog> makeInformation(QWidget* parent, const QString& title,
                                                    const QString& text);

private:
    static std::optional<std::string> fileDialog(QWidget* parent, const FileDialogRequest& request,
                                                 QString* chosenFilter = nullptr);
    static void showBox(const Box& box);
};
