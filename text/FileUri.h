#pragma once

#include <optional>
#include <string>
#include <string_view>

// file:// addresses, as file managers pass them and MPRIS clients send them, and back. Paths are
// bytes: an address decodes to exactly the bytes its escapes name, whatever their encoding.
class FileUri {
public:
    // Whether the text is written as an address ("scheme://...", or "file:/..."), not as a name.
    static bool isUri(std::string_view text);
    // Whether the address's scheme is "file", in any letter case.
    static bool isFileUri(std::string_view text);
    // The local path of a file address: "file:///p", "file://localhost/p" or "file:/p". Nothing
    // for other schemes, another host, a query or fragment, a zero byte or a bad or zero escape,
    // an escaped slash, or a path that is not absolute.
    static std::optional<std::string> toLocalPath(std::string_view uri);
    // The file address of an absolute path, every byte but the unreserved ones and '/' escaped.
    static std::string fromLocalPath(const std::string& path);

private:
    static std::string_view scheme(std::string_view text);
    static std::optional<std::string> decode(std::string_view escaped);
};
