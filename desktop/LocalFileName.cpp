#include "LocalFileName.h"

#include "core/formats/PlaylistFile.h"
#include "files/FileError.h"
#include "files/MediaFile.h"
#include "messages/Messages.h"
#include "text/ErrnoText.h"
#include "text/FileUri.h"
#include "text/MediaKinds.h"
#include "text/PathText.h"

#include <unistd.h>

LocalFileName::Resolved LocalFileName::resolve(std::string_view name, const std::string& folder) {
    if (name.empty())
        return {{}, "pusta nazwa pliku"};
    if (FileUri::isUri(name))
        return fromUri(name);
    if (!name.starts_with('/') && folder.empty())
        return {{}, "nie wiadomo, z jakiego folderu go wziąć: bieżący folder już nie istnieje"};
    const std::string path = absolute(name, folder);
    std::string complaint = complaintAbout(path);
    if (!complaint.empty())
        return {{}, std::move(complaint)};
    return {path, {}};
}

LocalFileName::Resolved LocalFileName::fromUri(std::string_view uri) {
    if (!FileUri::isFileUri(uri))
        return {{}, "to adres w sieci, a odtwarzacz otwiera tylko pliki z tego komputera"};
    const std::optional<std::string> path = FileUri::toLocalPath(uri);
    if (!path)
        return {{}, "to nie jest poprawny adres pliku na tym komputerze"};
    std::string complaint = complaintAbout(*path);
    if (!complaint.empty())
        return {{}, std::move(complaint)};
    return {*path, {}};
}

// The folder's path before a relative name, spelt as every way in spells it.
std::string LocalFileName::absolute(std::string_view name, const std::string& folder) {
    return PathText::canonical(name.starts_with('/') ? std::string(name)
                                                     : folder + "/" + std::string(name));
}

std::string LocalFileName::complaintAbout(const std::string& path) {
    const MediaFile::Look look = MediaFile::look(path);
    switch (look.kind) {
    case MediaFile::Kind::Missing:
        return ErrnoText::whyNotFound(look.error);
    case MediaFile::Kind::Folder:
        // Walked for its media files as a drop walks it; one named as a file is refused, as a
        // drop refuses it (FileRequests).
        if (MediaKinds::opens(path))
            return "to folder, a nie plik";
        if (::access(path.c_str(), R_OK | X_OK) != 0)
            return "brak uprawnień do odczytu folderu";
        return {};
    case MediaFile::Kind::NotRegular:
        return "to nie jest zwykły plik";
    case MediaFile::Kind::System:
        return "to plik systemu, a nie nagranie ani film";
    case MediaFile::Kind::Media:
        break;
    }
    if (!MediaKinds::opens(path))
        return "to nie jest plik " + MediaKinds::names(MediaKinds::Group::Media, " ani ") +
               ", ani playlista";
    // "Otwórz Playliste" asks first about such a file; here no one can be asked.
    if (MediaKinds::isPlaylist(path)) {
        try {
            const PlaylistFile::Doubt doubt = PlaylistFile::doubtAbout(path);
            if (doubt != PlaylistFile::Doubt::None)
                return Messages::doubtfulPlaylist(doubt).toStdString();
        } catch (const FileError&) {
            // told below, or by the read that follows
        }
    }
    if (::access(path.c_str(), R_OK) != 0)
        return "brak uprawnień do odczytu pliku";
    return {};
}
