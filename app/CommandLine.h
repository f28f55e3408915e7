#pragma once

#include "desktop/OpenRequest.h"
#include <string>
#include <vector>

// What the user asked for on the command line: files to open, options, or help.
class CommandLine {
public:
    struct Result {
        bool start = true; // false: end at once with exitCode
        int exitCode = 0;
        std::string out;    // for standard output
        std::string errors; // for standard error: a complaint per name that was left out
        // The files and the choices (--kodowanie, --bez-wznawiania), for this player or the
        // one already running.
        OpenRequest request;
        bool emptyList = false; // start with an empty list; the saved one stays as it is
    };

    // The arguments after the program's name, as bytes; relative names are taken from folder.
    // Options go before "--"; every argument after it is a name.
    static Result parse(const std::vector<std::string>& arguments, const std::string& folder);

    // The options, then the keys of the windows (KeyboardShortcuts), as --pomoc prints them and
    // the manual page takes them.
    static std::string helpText();
    static std::string versionText();
    // The names --kodowanie takes, as the help lists them.
    static std::string encodingNames();

    // Ends the program's start with this: 2 for a mistake in the options.
    static constexpr int wrongUsage = 2;
    // Names were given and none could be taken: the start ends with this, as any other program
    // that was given nothing it could work on, so that a script or launcher learns of it.
    static constexpr int nothingTaken = 1;

private:
    static std::string keysText();
    enum class Option { Help, Version, Enqueue, EmptyList, NoResume, EndOfOptions, Unknown };
    static Option option(const std::string& argument);
    static void addName(Result& result, const std::string& name, const std::string& folder);
    // "--kodowanie=NAZWA" or "--encoding=NAME": true when the argument is one, with a known name
    // taken into the result or a complaint made of an unknown one.
    static bool takeEncoding(Result& result, const std::string& argument);
};
