/*
 * Picks the text an entry shows by falling back from one source to the next, down to the file name
 * in its path.
 */
#include "EntryText.h"

#include "text/PathText.h"

std::string EntryText::name(const Playlist::File& file, const std::string& path) {
    return file.title.empty() ? PathText::fileName(path) : file.title;
}

std::string EntryText::playing(const Playlist::File& file, const std::string& path) {
    // An artist without a title is not enough: the entry then goes by name().
    if (!file.tags || file.tags->title.empty())
        return name(file, path);
    if (file.tags->artist.empty())
        return file.tags->title;
    return file.tags->artist + " – " + file.tags->title;
}

std::string EntryText::title(const Playlist::File& file, const std::string& path) {
    return file.tags && !file.tags->title.empty() ? file.tags->title : name(file, path);
}
