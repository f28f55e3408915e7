// Feeds arbitrary bytes to what reads a second start's message and the file addresses of the
// command line and MPRIS. A message is either still incomplete, refused, or one whose paths are
// all absolute, whole and no longer than a path can be, and which comes back byte for byte when
// written again. An address gives no path, or an absolute one without a zero byte that comes
// back the same through its own address.
#include "desktop/HandoverMessage.h"
#include "text/FileUri.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkMessage(std::string_view bytes) {
    const HandoverMessage::Decoded decoded = HandoverMessage::decode(bytes);
    if (decoded.status != HandoverMessage::Status::Complete)
        return;
    for (const std::string& path : decoded.request.paths) {
        require(!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos &&
                path.size() <= HandoverMessage::longestPath);
    }
    require(HandoverMessage::encode(decoded.request) == bytes);
}

void checkAddress(std::string_view bytes) {
    const std::optional<std::string> path = FileUri::toLocalPath(bytes);
    if (!path)
        return;
    require(!path->empty() && (*path)[0] == '/' && path->find('\0') == std::string::npos);
    require(FileUri::toLocalPath(FileUri::fromLocalPath(*path)) == path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkMessage(bytes);
    checkAddress(bytes);
    return 0;
}
