#pragma once

#include <string>
#include <string_view>

// Writes new contents into an existing file itself, for the files that a new file renamed over
// them would betray: one with several hard links (a rename would leave its other names on the
// old contents) and one whose owner or group this user cannot give to a new file (a rename
// would hand it to us).
//
// Unlike a rename this is not atomic, so the old contents are first copied to a temporary file
// beside it and flushed to the disk, and so are the new ones: a write that fails puts the old
// back, and a write cut short by a kill leaves both whole there, under names that the next save
// clears once it has written the file whole (a reader that finds the file torn may take the new
// contents from there: the one whose start the torn file shares). It costs the file's size
// three times on the disk for a moment.
class InPlaceWrite {
public:
    // The folder is an open descriptor, the target a name in it. Throws FileError; the file
    // then holds its old contents.
    static void write(int folder, const std::string& target, std::string_view bytes);
};
