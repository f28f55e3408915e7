#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whole files on the local disk. Each throws FileError, which says why.
// Safe to call from any thread.
class DiskFile {
public:
    // The bytes of a regular file; opening it for reading is enough (read-only files are fine).
    static std::string read(const std::string& path);

    // The size of the regular file at the path, without opening it, so that a caller can ask
    // before reading something far bigger than it expects.
    static std::uint64_t size(const std::string& path);

    // Up to length bytes of the regular file from the offset on: fewer at its end, none past
    // it. For a look at a part of a file too big to read whole.
    static std::string readAt(const std::string& path, std::uint64_t offset, std::size_t length);

    // Puts the bytes in place of the file, or leaves it as it was.
    //
    // A symbolic link is followed to the file it names (a dangling one to the file it would
    // name, which is created), and the link stays. An existing file must be one the user may
    // write: a read-only one or another user's is refused with the file untouched, although the
    // folder would let a rename through. Otherwise the bytes go to a new file beside the target,
    // which gets the old file's owner, group and permissions, is flushed to the disk and only
    // then renamed over it, so that the file is at every moment whole, old or new. Where the
    // new file could not stand for the old one (a file with several hard links, or one whose
    // owner or group we cannot give), the old file is written in place instead; see
    // InPlaceWrite. Either way a file is saved only in a folder where a file can be made (for
    // the new contents, or for the copy of the old ones). Extended attributes and access lists
    // of a replaced file are not carried over. A new file gets the permissions that the umask
    // leaves of 0666. Root may write any file, as the system lets it.
    //
    // Leftovers of earlier saves of the same target killed midway are cleared once the file has
    // been written; see StaleTemporaries.
    static void replace(const std::string& path, std::string_view bytes);
};
