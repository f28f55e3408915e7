#pragma once

#include <string>

// What a system error number means, in Polish, as the end of a sentence shown to the user
// ("Nie udało się zapisać playlisty „x”: <text>."). The system's own texts follow the locale
// and are English on most machines, so none of them is ever shown.
namespace ErrnoText {

// A text for every error number; one we do not know gets a general text with its number.
std::string polish(int error);
// Why a file named by the user could not be looked at: where looking at one named file says
// more than the general text (no such file; a folder on the way that may not be searched),
// that; otherwise polish(error).
std::string whyNotFound(int error);

} // namespace ErrnoText
