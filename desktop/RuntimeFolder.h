#pragma once

#include <optional>
#include <string>

// The user's own folder for the player's socket and lock, which no other user may enter: that
// is what keeps one user's second start from ever reaching another user's player.
class RuntimeFolder {
public:
    // $XDG_RUNTIME_DIR when it is such a folder; else "odtwarzacz-<uid>" under the temporary
    // folder ($TMPDIR or /tmp), made with mode 0700 when missing. Nothing when neither is ours
    // and private (someone else made the one in /tmp, say).
    static std::optional<std::string> locate();
    static std::optional<std::string> locate(const std::string& runtimeDir,
                                             const std::string& temporary);

    // A real folder (not a link to one), owned by this user, closed to group and others.
    static bool isPrivate(const std::string& folder);
};
