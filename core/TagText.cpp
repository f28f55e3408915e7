#include "TagText.h"

#include "text/TextEncoding.h"

#include <array>

FileTags TagText::readable(FileTags tags) {
    const std::array<std::string*, 6> texts{&tags.title, &tags.artist, &tags.album,
                                            &tags.track, &tags.year,   &tags.genre};
    for (std::string* text : texts)
        *text = TextEncoding::readable(*text);
    return tags;
}
