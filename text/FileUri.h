#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// file:// addresses, as file managers drop them, MPRIS clients send them, the command line and
// playlists hold them, and back. Every way in reads them here, so that an address means the same
// file (or none) wherever it comes from. Paths are bytes: an address decodes to exactly the bytes
// its escapes name, whatever their encoding.
namespace FileUri {

// Whether the text is written as an address, not as a name: "file:" and anything after it, in
// any letter case, or a scheme of two or more characters and "://" ("http://", "smb://"). One
// letter before "://" is a Windows drive, and a colon alone ("nagranie:1.mp3") makes no address.
bool isUri(std::string_view text);
// Whether the address's scheme is "file", in any letter case.
bool isFileUri(std::string_view text);
// The local path of a file address: "file:///p", "file://localhost/p" or "file:/p", the scheme
// and the host in any letter case. Nothing for other schemes, another host, a query or fragment,
// a zero byte or a bad or zero escape, an escaped slash, or a path that is not absolute. The
// path is spelt as PathText::canonical spells it.
std::optional<std::string> toLocalPath(std::string_view uri);
// The file address of an absolute path, every byte but the unreserved ones and '/' escaped.
std::string fromLocalPath(std::string_view path);

// Hands take() the local path of each line of a text/uri-list (one address a line, lines
// starting with '#' are comments), in order, while it returns true. Lines that name no local
// file are left out; returns how many there were (of the lines read, when take() stopped it).
std::size_t forEachLocalPath(std::string_view uriList,
                             const std::function<bool(std::string)>& take);

} // namespace FileUri
