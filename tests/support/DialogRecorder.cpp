#include "DialogRecorder.h"

DialogRecorder::DialogRecorder() {
    seam_.box = [this](const Dialogs::Box& box) { boxes.push_back(box); };
    seam_.fileDialog = [this](const Dialogs::FileDialogRequest& request) {
        fileDialogs.push_back(request);
        if (answers.empty())
            return std::optional<std::string>();
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    };
    seam_.severalFilesDialog = [this](const Dialogs::FileDialogRequest& request) {
        fileDialogs.push_back(request);
        if (severalAnswers.empty())
            return std::vector<std::string>();
        std::vector<std::string> answer = severalAnswers.front();
        severalAnswers.pop_front();
        return answer;
    };
    seam_.question = [this](const Dialogs::Box& box) {
        boxes.push_back(box);
        if (questionAnswers.empty())
            return false;
        const bool answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    };
    seam_.chosenFilter = [this] { return chosenFilter; };
    Dialogs::setSeam(&seam_);
}

DialogRecorder::~DialogRecorder() {
    Dialogs::setSeam(nullptr);
}
