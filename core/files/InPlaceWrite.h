#pragma once

#include <string>
#include <string_view>

// Writes new contents into an existing file itself, for the files that a new file renamed over
// them would betray: one with several hard links (a rename would leave its other names on the
// old contents) and one whose owner or group this user cannot give to a new file (a rename
// would hand it to us).
//
// Unlike a rename this is not atomic, so the old contents are first copied to a temporary file
// beside it and flushed to the disk: a write that fails puts them back, and a write cut short
// by a kill leaves them there, under a name that the next save clears once it has written the
// file whole. It costs the file's size twice on the disk for a moment.
class InPlaceWrite {
public:
    // The folder is an open descriptor, the target a name in it. Throws FileError; the file
    // then holds its old contents.
    static void write(int folder, const std::string& target, std::string_view bytes);
};
