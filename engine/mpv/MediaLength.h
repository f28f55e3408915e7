#pragma once

#include <string>

// Lengths of media files read with libavformat, without touching what plays.
class MediaLength {
public:
    // Whole seconds, cut toward zero; -1 when the file cannot be read as media. The path must
    // already be an absolute path of a regular local file (LocalFile). Any thread.
    static int seconds(const std::string& absolutePath);

private:
    // Seconds; negative when the file cannot be opened as media.
    static double measure(const std::string& absolutePath);
};
