// Whole files on the disk: what a save does to the file it replaces, and what the user reads
// when it cannot.
#include "DiskFile.h"
#include "ErrnoText.h"
#include "FileError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Judges the byte structure only: a lead byte announces how many bytes its character takes, and
// the rest must be continuation bytes. Empty text passes.
bool isUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: "ł" is C5 82, and 0xC5 >> 5 is 6, so two
        // bytes.
        const size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
        // Checking the length against the text's end here keeps the loop below inside the string.
        if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0) || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

TEST(ErrnoText, NoErrorNumberFallsBackToTheSystemsEnglishText) {
    // The range runs past the error numbers Linux names, so the numbered fallback text is checked
    // too.
    for (int error = 1; error < 200; ++error) {
        const std::string text = ErrnoText::polish(error);
        EXPECT_FALSE(text.empty()) << error;
        EXPECT_NE(text, std::strerror(error)) << error;
        EXPECT_TRUE(isUtf8(text)) << error;
    }
    EXPECT_EQ(ErrnoText::polish(ENAMETOOLONG), "nazwa pliku jest za długa");
    EXPECT_EQ(ErrnoText::polish(4321), "błąd systemu nr 4321");
}

TEST(ErrnoText, AFailedSaveOfATooLongNameSaysSoInPolish) {
    try {
        // The name is 304 bytes, over the 255 that Linux file systems usually allow, so the system
        // refuses it.
        DiskFile::replace("/tmp/" + std::string(300, 'x') + ".pls", "x");
        FAIL() << "saved";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "nazwa pliku jest za długa");
        EXPECT_EQ(error.code(), ENAMETOOLONG);
    }
}

} // namespace
