#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Stands in for the person at the desktop while it lives: keeps every box shown and answers
// the file dialogs from a queue (Cancel once it runs dry).
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    std::vector<Dialogs::Box> boxes;
    std::vector<Dialogs::FileDialogRequest> fileDialogs;
    std::deque<std::optional<std::string>> answers;
    // Answers to the dialogs choosing several files, in order (Cancel once it runs dry).
    std::deque<std::vector<std::string>> severalAnswers;
    // Answers to questions, in order ("Nie" once it runs dry); questions go to boxes too.
    std::deque<bool> questionAnswers;
    QString chosenFilter; // the save dialog's picked filter; empty for the first

private:
    Dialogs::Seam seam_;
};
