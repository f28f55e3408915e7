/*
 * Passes the paths and enqueue flag on, returning the core's reports unchanged.
 */
#include "FileOpening.h"

#include "core/PlayerCore.h"

std::vector<PlaylistReport> FileOpening::open(PlayerCore& core, const OpenRequest& request) {
    return core.requests.open(request.paths, request.enqueue);
}
