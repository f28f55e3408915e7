#pragma once

#include <string>
#include <string_view>

// A name the player is asked to open from outside (the command line, a file manager, an MPRIS
// client) made into the absolute path of a local file it can open, or a Polish complaint saying
// why it is none. Nothing is opened: the file is only looked at.
class LocalFileName {
public:
    struct Resolved {
        std::string path;      // absolute (PathText::canonical); empty with a complaint
        std::string complaint; // empty when the name is fine
        bool ok() const { return complaint.empty(); }
    };

    // A file address is decoded; a relative name is taken from the folder. The file must be a
    // readable regular file of a media type or a playlist, or a readable folder, whose media
    // files are taken as a drop of it takes them.
    static Resolved resolve(std::string_view name, const std::string& folder);

private:
    static Resolved fromUri(std::string_view uri);
    static std::string absolute(std::string_view name, const std::string& folder);
    static std::string complaintAbout(const std::string& path);
};
