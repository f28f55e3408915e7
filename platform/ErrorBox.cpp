#include "ErrorBox.h"

#include "Dialogs.h"
#include "Exception.h"

namespace {
// Errors that are not of the framework's kind do not say what went wrong to the user.
const char* const genericText = "Wystąpił nieoczekiwany błąd programu";
} // namespace

QString ErrorBox::textForMessage(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return QString::fromUtf8(text);
}

QString ErrorBox::textFor(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return textForMessage(e.what());
    } catch (...) {
        return textForMessage(genericText);
    }
}

void ErrorBox::show(std::exception_ptr error) {
    Dialogs::errorBox(textFor(error));
}
