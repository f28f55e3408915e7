/*
 * Compares the uid the kernel recorded for the socket's peer with this process's real uid.
 */
#include "PeerUser.h"

#include <sys/socket.h>
#include <unistd.h>

bool PeerUser::isThisUser(int socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::getuid();
}
