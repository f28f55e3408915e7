/*
 * Plugs callbacks into Dialogs that log each request and answer it from a queue. The queues are
 * read at the moment a dialog is asked for, so a test fills them before the action that opens one.
 * The callbacks capture this, and the destructor unplugs them before the members go.
 */
#include "DialogRecorder.h"

namespace {

// The first answer waiting, taken; the empty one (Cancel, Nie) once none waits.
template <typename Answer> Answer nextOf(std::deque<Answer>& answers) {
    if (answers.empty())
        return Answer();
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

DialogRecorder::DialogRecorder() {
    seam_.box = [this](const Dialogs::Box& box) { boxes.push_back(box); };
    seam_.fileDialog = [this](const Dialogs::FileDialogRequest& request) {
        fileDialogs.push_back(request);
        return nextOf(answers);
    };
    seam_.severalFilesDialog = [this](const Dialogs::FileDialogRequest& request) {
        fileDialogs.push_back(request);
        return nextOf(severalAnswers);
    };
    seam_.question = [this](const Dialogs::Box& box) {
        boxes.push_back(box);
        return nextOf(questionAnswers);
    };
    seam_.chosenFilter = [this] { return chosenFilter; };
    Dialogs::setSeam(&seam_);
}

DialogRecorder::~DialogRecorder() {
    Dialogs::setSeam(nullptr);
}
