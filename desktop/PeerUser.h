#pragma once

// Who is at the other end of a connected local socket, as the kernel tells it: a check that no
// one but this user talks to the player, or hears what a second start sends.
class PeerUser {
public:
    // False also when the kernel cannot tell.
    static bool isThisUser(int socket);
};
