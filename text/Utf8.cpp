/*
 * Checks, reads and writes single UTF-8 sequences. sequenceStart() holds the rules of
 * well-formedness, and sequenceLength() reduces its answer to whole or not. codePoint() and
 * append() convert between bytes and code points without checking, so bytes must have passed the
 * first two before they are decoded.
 */
#include "Utf8.h"

Utf8::SequenceStart Utf8::sequenceStart(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return {1, 1};
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so they start
    // nothing, like a lone continuation byte.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0)
        return {0, 0};
    std::size_t valid = 1;
    for (; valid < length && valid < bytes.size(); ++valid) {
        const unsigned char byte = at(valid);
        if (!isContinuation(byte))
            break;
        // The second byte's range rules out overlong forms, surrogates and code points past
        // U+10FFFF.
        if (valid == 1 && ((lead == 0xE0 && byte < 0xA0) || (lead == 0xED && byte > 0x9F) ||
                           (lead == 0xF0 && byte < 0x90) || (lead == 0xF4 && byte > 0x8F)))
            break;
    }
    // A sequence cut short keeps its count: E2 82 alone gives {2, 3}, and walk() then skips both
    // bytes as one ill-formed part.
    return {valid, length};
}

std::size_t Utf8::sequenceLength(std::string_view bytes) {
    const SequenceStart start = sequenceStart(bytes);
    return start.whole() ? start.length : 0;
}

char32_t Utf8::codePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead;
    // The mask strips the length bits from the lead byte: 0x1F, 0x0F or 0x07 for two, three or
    // four bytes. E2 82 AC goes 0x2, 0x82, 0x20AC.
    char32_t code = lead & (0x7F >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return code;
}

// Takes the shortest form that fits, as sequenceStart() demands: U+0142 becomes C5 82. The
// character must not be a surrogate, whose three bytes would be rejected on reading.
void Utf8::append(std::string& text, char32_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
}
