#pragma once

#include "OpenRequest.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one message a second start sends the running player over its private socket, framed so
// that the reader knows when it has all of it and can refuse anything else:
//
//   u32 length of the rest                  (big-endian, like every number here)
//   4   "ODTW"
//   u8  version, 1
//   u8  flags: bit 0 = only enqueue; bit 1 = long files start at their beginning; bit 2 = an
//       encoding of tags follows; the other bits 0
//   with bit 2: u32 length, then the encoding's name as the command line writes it ("auto",
//       "windows-1250" ...)
//   u32 count of paths
//   count times: u32 length, then that many bytes of an absolute path (no zero byte)
//
// Nothing in it is a command: it names files and the choices of the command line, and the reader
// still checks each file as it checks a drop. A message with neither choice is the one the first
// version of the player wrote, so that a player and its later start of another version still
// understand each other about files.
class HandoverMessage {
public:
    static constexpr std::uint8_t version = 1;
    static constexpr std::size_t mostBytes = 8u << 20;  // the rest, past the length itself
    static constexpr std::uint32_t mostPaths = 100'000; // more than a command line can hold
    static constexpr std::uint32_t longestPath = 4096;  // PATH_MAX

    static std::string encode(const OpenRequest& request);

    enum class Status {
        Incomplete, // a start of a good message; more bytes are to come
        Complete,   // exactly one good message, nothing after it
        Malformed,  // to be dropped with its connection
    };
    struct Decoded {
        Status status;
        OpenRequest request; // with Complete
    };
    // The bytes received so far on one connection.
    static Decoded decode(std::string_view bytes);

private:
    static std::optional<OpenRequest> decodeBody(std::string_view body);
};
