#pragma once

#include <string>
#include <string_view>

// Text from a file (a tag) made fit to show in a window, a tooltip or the desktop's media widget.
// What is no part of a name or a title goes: control characters (a tab or a line end becomes a
// space) and byte-order marks. Embeddings, overrides and isolates of bidirectional text (U+202A
// to U+202E, U+2066 to U+2069) stay, but any the text leaves open is closed at its end, and a
// closing one with nothing of the text's own to close goes, so that a right-to-left override in
// a title never runs on into what the window shows after it.
namespace ShownText {

// Whether the bytes are plain ASCII without control characters, which shows as it is.
bool isPlain(std::string_view bytes);

// The text (UTF-8; an ill-formed part becomes U+FFFD) as it is shown.
std::string clean(std::string_view text);

} // namespace ShownText
