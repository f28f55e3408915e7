#pragma once

#include <string>

// What a system error number means, in Polish, as the end of a sentence shown to the user
// ("Nie udało się zapisać playlisty „x”: <text>."). The system's own texts follow the locale
// and are English on most machines, so none of them is ever shown.
class ErrnoText {
public:
    // A text for every error number; one we do not know gets a general text with its number.
    static std::string polish(int error);
};
