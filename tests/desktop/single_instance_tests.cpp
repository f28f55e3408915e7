// One player per user: the message a second start sends, the private folder, the lock and the
// socket, and real second starts of the program handing their files to a player made by the
// test on the recording engine.
#include "app/Startup.h"
#include "core/PlayerCore.h"
#include "desktop/HandoverClient.h"
#include "desktop/HandoverMessage.h"
#include "desktop/HandoverServer.h"
#include "desktop/Mpris.h"
#include "desktop/RuntimeFolder.h"
#include "desktop/SingleInstance.h"
#include "desktop/UnixSocket.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PlayerWindows.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using Status = HandoverMessage::Status;

// Puts the most significant byte first whatever the machine's own order, since shifting works on
// the value and each cast keeps the low eight bits: 20 becomes 00 00 00 14 in hex.
std::string number(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A message with the frame's length put in front of the body.
std::string framed(const std::string& body) {
    // The length counts the body alone, not its own four bytes. The body for the single path
    // "/a.mp3" is 4 + 1 + 1 + 4 + 4 + 6 = 20 bytes, so its frame is 24 bytes long.
    return number(static_cast<std::uint32_t>(body.size())) + body;
}

// Builds the body by hand, without HandoverMessage, so that the tests have something to hold the
// encoder against. The order is magic, version, flags, the number of paths, then each path's
// length and bytes. It checks nothing, which lets the malformed cases ask for unknown versions,
// unknown flags and relative paths.
std::string body(std::uint8_t version, std::uint8_t flags, const Strings& paths) {
    std::string text = "ODTW";
    text.push_back(static_cast<char>(version));
    text.push_back(static_cast<char>(flags));
    text += number(static_cast<std::uint32_t>(paths.size()));
    for (const std::string& path : paths)
        text += number(static_cast<std::uint32_t>(path.size())) + path;
    return text;
}

TEST(HandoverMessage, WhatIsEncodedDecodesToTheSameFilesByteForByte) {
    // The limits themselves must pass: no paths at all, and a thousand paths of exactly
    // longestPath bytes, one slash and longestPath - 1 letters. One byte more is refused in the
    // malformed cases below. The bytes that are not valid UTF-8 show that paths are carried as
    // bytes and not as text.
    const OpenRequest requests[] = {
        {{}, false},
        {{"/a.mp3"}, true},
        {{"/muzyka/żółw.mp3", std::string("/\xff\x01 \r\n.wav"), "/lista.pls"}, false},
        {Strings(1000, "/" + std::string(HandoverMessage::longestPath - 1, 'x')), false},
        // The command line's choices travel with the files, or alone.
        {{"/a.mp3"}, false, TextEncoding::Encoding::Windows1250, true},
        {{}, false, TextEncoding::Encoding::Automatic, false},
        {{}, true, std::nullopt, true},
    };
    for (const OpenRequest& request : requests) {
        const std::string message = HandoverMessage::encode(request);
        const HandoverMessage::Decoded decoded = HandoverMessage::decode(message);
        EXPECT_EQ(decoded.status, Status::Complete);
        EXPECT_EQ(decoded.request, request);
    }
    // A round trip alone would also pass if encoding and decoding were changed in the same way, so
    // this pins the actual bytes to the layout built by hand. A change that breaks it also breaks
    // a handover between a player and a second start that differ in it.
    EXPECT_EQ(HandoverMessage::encode({{"/a.mp3"}, true}), framed(body(1, 1, {"/a.mp3"})));
}

TEST(HandoverMessage, EveryStartOfAGoodMessageWaitsForTheRest) {
    const std::string message = HandoverMessage::encode({{"/a.mp3", "/b.wav"}, false});
    // Cuts the message at every length from nothing to one byte short, so inside the length, the
    // magic, the count and the paths. A stream socket may deliver it in any such pieces, and a
    // receiver that took one for malformed would drop a good sender.
    for (size_t size = 0; size < message.size(); ++size)
        EXPECT_EQ(HandoverMessage::decode(message.substr(0, size)).status, Status::Incomplete)
            << size << " bytes";
}

TEST(HandoverMessage, AnythingElseIsMalformed) {
    const std::string good = body(1, 0, {"/a.mp3"});
    // Most cases change one thing in an otherwise good message, so that one check at a time is
    // tried. The second case announces 32 bytes and brings only four, yet the wrong magic is
    // enough to refuse it without waiting. Its size is given outright because the zero bytes would
    // otherwise end the literal.
    const std::string cases[] = {
        framed("ODTX" + good.substr(4)),  // another magic
        std::string("\0\0\0\x20XYZW", 8), // another magic, before the rest came
        framed(body(2, 0, {"/a.mp3"})),   // a version this player does not know
        framed(body(1, 8, {"/a.mp3"})),   // a flag it does not know
        // An encoding it does not know, or not spelt as the command line spells it.
        framed("ODTW\x01\x04" + number(5) + "koi8r" + number(0)),
        framed("ODTW\x01\x04" + number(4) + "AUTO" + number(0)),
        framed("ODTW\x01\x04" + number(99) + "auto" + number(0)),
        framed(body(1, 0, {"a.mp3"})),                     // a relative path
        framed(body(1, 0, {""})),                          // an empty one
        framed(body(1, 0, {std::string("/a\0b.mp3", 8)})), // a zero byte in a path
        framed(body(1, 0, {"/" + std::string(HandoverMessage::longestPath, 'x')})),
        framed(good.substr(0, good.size() - 1)),         // a path shorter than its length says
        framed(good + "x"),                              // more in the body than the paths
        framed(good) + "x",                              // a second message on the connection
        number(HandoverMessage::mostBytes + 1) + "ODTW", // too long to be a command line
        framed(body(1, 0, {}).substr(0, 9) + number(HandoverMessage::mostPaths + 1)),
        framed("ODTW"),
    };
    // A failure shows the message in hex, since it may hold zero bytes and others that do not
    // print.
    for (const std::string& message : cases)
        EXPECT_EQ(HandoverMessage::decode(message).status, Status::Malformed)
            << QByteArray::fromStdString(message).toHex().toStdString();
}

TEST(RuntimeFolder, IsTheUsersRuntimeFolderOrAPrivateOneOfItsOwnInTheTemporaryFolder) {
    QTemporaryDir runtime;
    QTemporaryDir temporary;
    const std::string runtimePath = runtime.path().toStdString();
    const std::string temporaryPath = temporary.path().toStdString();
    const std::string own = temporaryPath + "/odtwarzacz-" + std::to_string(::getuid());

    // QTemporaryDir makes its folder open to its owner only, so the runtime folder is fit for use
    // as it stands.
    EXPECT_EQ(RuntimeFolder::locate(runtimePath, temporaryPath), runtimePath);

    // Unset, relative or open to others: the private folder in the temporary one, made 0700.
    for (const std::string& unusable : {std::string(), std::string("relative/run")}) {
        // The same folder is expected on each pass, so one that is already there from an earlier
        // call has to be accepted again.
        EXPECT_EQ(RuntimeFolder::locate(unusable, temporaryPath), own);
    }
    ::chmod(runtimePath.c_str(), 0770);
    // 0770 lets the group in, which is enough to pass over a runtime folder that was accepted a
    // moment ago.
    EXPECT_EQ(RuntimeFolder::locate(runtimePath, temporaryPath), own);
    struct stat info {};
    // lstat looks at the entry itself, so a link to some private folder would not pass for the
    // folder here.
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link in its place, or one that others may enter, is no private folder.
    ::rmdir(own.c_str());
    // The link leads to the user's own folder, which is set back to 0700 before the call. Being a
    // link is then the only thing left to refuse it for.
    ASSERT_EQ(::symlink(runtimePath.c_str(), own.c_str()), 0);
    ::chmod(runtimePath.c_str(), 0700);
    EXPECT_EQ(RuntimeFolder::locate("", temporaryPath), std::nullopt);
    ::unlink(own.c_str());
    ::mkdir(own.c_str(), 0755);
    ::chmod(own.c_str(), 0755);
    // The umask cuts down the mode given to mkdir, so the chmod after it makes sure of 0755. Under
    // a umask of 077 the folder would otherwise come out as 0700 and be accepted.
    EXPECT_EQ(RuntimeFolder::locate("", temporaryPath), std::nullopt);
}

TEST(SingleInstanceClaim, TheFirstStartHoldsTheLockUntilItEndsAndLaterOnesFindItTaken) {
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    // Held by pointer so that the test can end the first instance half-way and claim again after
    // it.
    auto first = std::make_unique<SingleInstance>(path);
    EXPECT_EQ(first->claim(), SingleInstance::Role::First);
    // Each of these instances ends within its own line. The repeated claim shows that a refused
    // one takes nothing from the holder when it goes, neither the lock nor the file behind it.
    EXPECT_EQ(SingleInstance(path).claim(), SingleInstance::Role::Second);
    EXPECT_EQ(SingleInstance(path).claim(), SingleInstance::Role::Second);
    first.reset();
    EXPECT_EQ(SingleInstance(path).claim(), SingleInstance::Role::First);
    // Without a folder there is no place for a lock, and the claim says so with a role of its own
    // instead of failing.
    EXPECT_EQ(SingleInstance(std::nullopt).claim(), SingleInstance::Role::Alone);
}

// A socket file with no one behind it, as a player killed by the system leaves it.
void leaveStaleSocket(const std::string& path) {
    // bind makes the socket file and close does not remove it, so the file outlives its only
    // descriptor. As nothing ever listened on it, a later connection is refused.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and one byte less than the room is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(SingleInstanceClaim, AStaleSocketIsReplacedAndTheNewSocketIsTheUsersAlone) {
    QTemporaryDir folder;
    SingleInstance first(folder.path().toStdString());
    // Laid down before listen is called, which has to find the dead file in its way and replace
    // it.
    leaveStaleSocket(first.socketPath());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    ASSERT_TRUE(first.listen());

    struct stat info {};
    ASSERT_EQ(::lstat(first.socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::getuid());

    std::vector<OpenRequest> received;
    QObject::connect(&first, &SingleInstance::requestReceived,
                     [&](const OpenRequest& request) { received.push_back(request); });
    // Starts as a failure, so that only an actual send can turn it into Delivered.
    HandoverClient::Result result = HandoverClient::Result::NoPlayer;
    // The send waits for an answer which the player gives from this thread's event loop. On a
    // single thread the two would wait for each other until the time ran out, so the sender gets a
    // thread of its own.
    std::thread second([&] {
        result = HandoverClient::send(first.socketPath(),
                                      HandoverMessage::encode({{"/a.mp3"}, true}), 5s, 20s);
    });
    EXPECT_TRUE(EventLoop::runUntil([&] { return !received.empty(); }, 30s));
    // The result is read only after the join, which is what makes it proper to read a variable the
    // other thread wrote. The loop does not turn during the join, so the answer must not depend on
    // further events here.
    second.join();
    EXPECT_EQ(result, HandoverClient::Result::Delivered);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (OpenRequest{{"/a.mp3"}, true}));
}

// A sender may close its side as soon as its message is out; the message still counts.
TEST(SingleInstanceClaim, AMessageFollowedByTheEndOfSendingIsTakenAndAnswered) {
    QTemporaryDir folder;
    SingleInstance first(folder.path().toStdString());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    ASSERT_TRUE(first.listen());
    std::vector<OpenRequest> received;
    QObject::connect(&first, &SingleInstance::requestReceived,
                     [&](const OpenRequest& request) { received.push_back(request); });
    char answer = 0;
    // Plain system calls are used in place of HandoverClient because the test needs to close one
    // direction by itself. After SHUT_WR the player reads the end of the stream right behind the
    // message, while the other direction stays open for the answer.
    std::thread second([&] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, first.socketPath().c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const std::string message = HandoverMessage::encode({{"/a.mp3"}, false});
            (void)::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            (void)::recv(fd, &answer, 1, 0);
        }
        ::close(fd);
    });
    EXPECT_TRUE(EventLoop::runUntil([&] { return !received.empty(); }, 30s));
    second.join();
    // The receive in the thread ends with the answer or with the player hanging up. In the second
    // case, or if the connection failed, the byte keeps its starting zero.
    EXPECT_EQ(answer, HandoverClient::taken);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (OpenRequest{{"/a.mp3"}, false}));
}

// Gives an empty string for a missing or empty file, so a comparison with known text also proves
// that the file is still there.
std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

// Whatever this user left at the socket's place is replaced at once, so that later starts find
// the player and do not open windows of their own; the socket goes when the player ends.
TEST(SingleInstanceClaim, WhatTheUserLeftAtTheSocketsPlaceIsReplacedAndTheSocketGoesAtTheEnd) {
    QTemporaryDir folder;
    const std::string target = folder.path().toStdString() + "/target";
    std::ofstream(target) << "kept";
    // In turn a file with content, an empty file, a link to a file that must survive, and a FIFO.
    // The FIFO matters because opening one for reading blocks while it has no writer, so replacing
    // it must not involve reading it.
    const std::function<void(const std::string&)> leftBehind[] = {
        [](const std::string& path) { std::ofstream(path) << "x"; },
        [](const std::string& path) { std::ofstream(path).flush(); },
        [&](const std::string& path) { ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); },
        [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
    };
    for (const auto& leave : leftBehind) {
        std::string socketPath;
        {
            // The instance lives in an inner block so that it has ended, and its socket with it,
            // before the check below and before the next kind of leftover is put at the same path.
            SingleInstance first(folder.path().toStdString());
            socketPath = first.socketPath();
            leave(socketPath);
            ASSERT_EQ(first.claim(), SingleInstance::Role::First);
            ASSERT_TRUE(first.listen());
            std::vector<OpenRequest> received;
            QObject::connect(&first, &SingleInstance::requestReceived,
                             [&](const OpenRequest& request) { received.push_back(request); });
            HandoverClient::Result result = HandoverClient::Result::NoPlayer;
            std::thread second([&] {
                result = HandoverClient::send(
                    socketPath, HandoverMessage::encode({{"/a.mp3"}, false}), 0s, 20s);
            });
            EXPECT_TRUE(EventLoop::runUntil([&] { return !received.empty(); }, 30s));
            second.join();
            EXPECT_EQ(result, HandoverClient::Result::Delivered);
        }
        // symlink_status does not follow links, so even a link left at the path would be noticed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socketPath)));
    }
    EXPECT_EQ(firstLine(target), "kept") << "a link goes, not what it points at";
}

// What someone still listens on, a folder, and anything of another user's are not this player's
// to remove; it runs without the channel then.
TEST(SingleInstanceClaim, WhatIsNotTheUsersToReplaceIsLeftAlone) {
    QTemporaryDir folder;
    // Written out here because something has to be at the path before the first SingleInstance
    // exists. It must stay equal to what socketPath() gives, or the instances below would listen
    // elsewhere and succeed.
    const std::string socketPath = folder.path().toStdString() + "/odtwarzacz.socket";
    {
        // This server takes the socket without the lock. The claim below therefore still succeeds,
        // and it is listen alone that has to give way.
        HandoverServer someoneElse;
        ASSERT_TRUE(someoneElse.listen(socketPath));
        SingleInstance first(folder.path().toStdString());
        ASSERT_EQ(first.claim(), SingleInstance::Role::First);
        EXPECT_FALSE(first.listen());
        // A connection that succeeds shows more than the file being there: the socket was neither
        // removed nor replaced by one of the new instance's.
        EXPECT_TRUE(UnixSocket::connectTo(socketPath, false).valid()) << "still answers";
    }
    // mkdir succeeds only because the server above removed its socket when it ended.
    ASSERT_EQ(::mkdir(socketPath.c_str(), 0700), 0);
    {
        SingleInstance first(folder.path().toStdString());
        ASSERT_EQ(first.claim(), SingleInstance::Role::First);
        EXPECT_FALSE(first.listen());
        EXPECT_TRUE(std::filesystem::is_directory(socketPath));
    }
    ASSERT_EQ(::rmdir(socketPath.c_str()), 0);
    // A plain return keeps the checks already made as a pass, where a skip would report the whole
    // test as not run.
    if (::geteuid() != 0)
        return; // only the superuser can give a file away
    std::ofstream(socketPath) << "another user's";
    ASSERT_EQ(::chown(socketPath.c_str(), 65534, 65534), 0);
    {
        SingleInstance first(folder.path().toStdString());
        ASSERT_EQ(first.claim(), SingleInstance::Role::First);
        EXPECT_FALSE(first.listen());
        // Checks the content too, since a file removed and made again would also exist.
        EXPECT_EQ(firstLine(socketPath), "another user's");
    }
}

// A connection made by hand with no player object in between: it sends as the socket lets it,
// without blocking the test's event loop, and tells when the player has hung up on it.
class RawConnection {
public:
    explicit RawConnection(const std::string& socketPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // A connection to a Unix socket is decided at once even without blocking, so the result
        // needs no later check. It succeeds as soon as it is queued at the listening side, before
        // the player has accepted it.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // The object owns its descriptor. Copies are forbidden because each would close the same
    // number again, by then perhaps another connection's.
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // Only stores the bytes; nothing leaves until push is called.
    void queue(std::string bytes) { pending_ += bytes; }

    // Sends what the socket takes now; true once all is out, or when the player hung up.
    bool push() {
        while (!pending_.empty()) {
            const ssize_t sent =
                ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            // EAGAIN means the socket's buffer is full, and false asks the caller to let the event
            // loop turn so that the player can read, then to push again. Any error but that and
            // EINTR gives true and so ends the wait, which means true does not prove that all was
            // sent.
            if (sent < 0)
                return errno != EAGAIN && errno != EINTR;
            // The socket may take only part: if 60 of 100 bytes go, the remaining 40 stay at the
            // front for the next round.
            pending_.erase(0, static_cast<size_t>(sent));
        }
        return true;
    }

    bool hungUp() const {
        char byte = 0;
        // Peeking leaves any answer in place, so the question can be asked again and again. Zero
        // bytes mean the player closed the connection, EAGAIN that it is open and silent, and
        // other errors such as a reset count as hung up.
        const ssize_t got = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string pending_;
};

// The start of a message of the longest kind, of which only `size` bytes of the body come.
std::string startOfLongestMessage(size_t size) {
    // The length promises the most a message may have, and the six bytes taken from body are the
    // magic, version and flags, so the start is a good one. In all size + 4 bytes are sent. The
    // size must be at least 6, as the subtraction is unsigned and would wrap round.
    return number(HandoverMessage::mostBytes) + body(1, 0, {}).substr(0, 6) +
           std::string(size - 6, 'x');
}

// Drives the server by itself, without the lock, so that its bounds can be tried with raw
// connections that never finish a message.
class HandoverBounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen(socketPath));
        QObject::connect(&server, &HandoverServer::requestReceived,
                         [this](const OpenRequest& request) { received.push_back(request); });
    }

    // A real second start's message still gets through.
    void aSecondStartIsStillTaken() {
        HandoverClient::Result result = HandoverClient::Result::NoPlayer;
        std::thread second([&] {
            result = HandoverClient::send(socketPath, HandoverMessage::encode({{"/a.mp3"}, false}),
                                          5s, 20s);
        });
        // Waits for the first request of the test, so it works only while nothing else has been
        // received. The raw connections keep to that by sending no complete message.
        EXPECT_TRUE(EventLoop::runUntil([&] { return !received.empty(); }, 30s));
        second.join();
        EXPECT_EQ(result, HandoverClient::Result::Delivered);
    }

    static size_t countHungUp(const std::vector<std::unique_ptr<RawConnection>>& connections) {
        return static_cast<size_t>(std::count_if(connections.begin(), connections.end(),
                                                 [](const auto& c) { return c->hungUp(); }));
    }

    QTemporaryDir folder;
    // Members are made in the order they stand in, so the folder has to come before the path built
    // from it.
    std::string socketPath = folder.path().toStdString() + "/odtwarzacz.socket";
    // Longer than any test: whoever is hung up on was hung up on for the bounds.
    HandoverServer server{std::chrono::hours(1)};
    std::vector<OpenRequest> received;
};

TEST_F(HandoverBounds, PastTheMostConnectionsTheOldestAreDroppedAndTheRestKept) {
    const size_t extra = 4;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (size_t i = 0; i < HandoverServer::mostConnections + extra; ++i) {
        // The loop does not turn while these connect, so they queue up at the socket in the order
        // they were made. That order decides which are the oldest.
        idle.push_back(std::make_unique<RawConnection>(socketPath));
        ASSERT_TRUE(idle.back()->connected());
    }
    ASSERT_TRUE(EventLoop::runUntil(
        [&] {
            return std::all_of(idle.begin(), idle.begin() + extra,
                               [](const auto& c) { return c->hungUp(); });
        },
        30s));
    // Counted over all the connections: the wait covered the first four, so a total of four means
    // that every later one is still open.
    EXPECT_EQ(countHungUp(idle), extra) << "only the oldest go";
    aSecondStartIsStillTaken();
}

TEST_F(HandoverBounds, PastTheMostBufferedBytesTheOldestConnectionIsDropped) {
    // Two senders together hold six eighths of the limit and three hold nine eighths. With a limit
    // of 800 bytes each would send 300: 600 fit and 900 do not.
    const size_t each = HandoverServer::mostBufferedBytes * 3 / 8; // two fit, three do not
    std::vector<std::unique_ptr<RawConnection>> senders;
    for (int i = 0; i < 3; ++i) {
        senders.push_back(std::make_unique<RawConnection>(socketPath));
        ASSERT_TRUE(senders.back()->connected());
        senders.back()->queue(startOfLongestMessage(each));
        RawConnection& sender = *senders.back();
        // Each sender gets all its bytes out before the next one connects, which fixes their ages.
        // The loop must turn meanwhile, because the socket's buffer need not hold it all and
        // empties only as the player reads.
        ASSERT_TRUE(EventLoop::runUntil([&] { return sender.push(); }, 60s));
    }
    // A finished push means the bytes have left the sender, not that the player has read them, so
    // the drop still has to be waited for.
    ASSERT_TRUE(EventLoop::runUntil([&] { return senders[0]->hungUp(); }, 30s));
    EXPECT_FALSE(senders[1]->hungUp());
    EXPECT_FALSE(senders[2]->hungUp());
    aSecondStartIsStillTaken();
}

TEST(SingleInstanceClaim, AnotherUserReachesNeitherTheLockNorTheSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    QTemporaryDir folder;
    SingleInstance first(folder.path().toStdString());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    ASSERT_TRUE(first.listen());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, first.socketPath().c_str(), sizeof address.sun_path - 1);
    // Copied before the fork, like the address, so that the child finds its paths ready and needs
    // no call into the instance.
    const std::string lock = first.lockPath();

    // The child does nothing but system calls: the test's threads are not in it.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is given up first, since after setuid the process no longer has the right to
        // change it. The child leaves through _exit so that it runs none of the parent's clean-up,
        // which would remove the folder under test.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool connected =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const bool opened = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC) >= 0;
        ::_exit(connected ? 1 : opened ? 2 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's code names the first thing that went wrong, a connection before an opened lock,
    // and the text turns it into words.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: connected, 2: opened the lock, 3: no other user";
}

TEST(SessionBus, IsAskedForOnlyWhereTheDesktopRunsOne) {
    // Kept to be put back at the end, as the tests in this program share one environment.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir folder;
    qputenv("XDG_RUNTIME_DIR", folder.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    EXPECT_TRUE(Mpris::sessionBusExpected());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(Mpris::sessionBusExpected()); // D-Bus would start a bus of its own
    // An ordinary file of the right name is not enough; it has to be a socket.
    std::ofstream(folder.path().toStdString() + "/bus") << "";
    EXPECT_FALSE(Mpris::sessionBusExpected());
    ::unlink((folder.path().toStdString() + "/bus").c_str());
    // Nobody listens on this socket, yet it counts: the question is answered from the file's kind
    // and not by connecting.
    leaveStaleSocket(folder.path().toStdString() + "/bus");
    EXPECT_TRUE(Mpris::sessionBusExpected());
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(Mpris::sessionBusExpected());
    // Both variables are unset by now, so one that was unset at the start needs nothing. A null
    // array means unset, which keeps that apart from a variable set to an empty value.
    if (!address.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
}

// The player as start-up makes it, listening on a private folder of the test's own; the second
// starts are the real program.
class SecondStart : public PlayerWindows {
protected:
    void SetUp() override {
        PlayerWindows::SetUp();
        ASSERT_TRUE(folder.isValid());
        instance = std::make_unique<SingleInstance>(folder.path().toStdString());
        // The lock is claimed before the channels are opened, as in the tests above, where listen
        // follows a successful claim.
        ASSERT_EQ(instance->claim(), SingleInstance::Role::First);
        Startup::Options options;
        options.instance = instance.get();
        Startup::openDesktopChannels(options);
        RecordingEngine::setLength(fixture("tone.mp3"), 2);
        RecordingEngine::setLength(fixture("tone.wav"), 2);
    }
    void TearDown() override {
        // The base class clears up first, while the instance still exists, because start-up was
        // handed only a bare pointer to it.
        PlayerWindows::TearDown();
        instance.reset();
    }

    // Runs the program as a second start; its exit code, or -1 when it did not end.
    int secondStart(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This is how the child finds the test's player: it looks for the lock and the socket in
        // the folder where the instance above holds them.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(environment);
        // Lets the tests pass bare names such as tone.mp3. The list is later compared with full
        // paths, so the second start has to complete the names before it sends them.
        process.setWorkingDirectory(QStringLiteral(FIXTURE_DIR));
        process.start(QStringLiteral(ODTWARZACZ_PROGRAM), arguments);
        // The player that must answer the child lives on this thread, so the event loop is turned
        // here. A blocking wait for the process would keep that answer from ever being given.
        const bool ended =
            EventLoop::runUntil([&] { return process.state() == QProcess::NotRunning; }, 30s);
        if (!ended) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        // Holds the output of the latest start that ended; after one that had to be killed it
        // keeps what was there before.
        errors = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Until the list holds this many entries; the handover arrives with the loop.
    static bool listReaches(int size) {
        // Accepts more entries than asked for, so the callers compare the paths where the exact
        // list matters.
        return EventLoop::runUntil([size] { return Startup::playerCore().playlist.size() >= size; },
                                   30s);
    }

    // Sends raw bytes as a second start would, and waits for the player to hang up.
    static QByteArray sendRaw(const std::string& socketPath, const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(socketPath));
        EXPECT_TRUE(EventLoop::runUntil(
            [&] { return socket.state() == QLocalSocket::ConnectedState; }, 30s));
        socket.write(bytes);
        // Returns only once the player closes the connection, so it suits messages the player is
        // done with. Whatever was answered before that can still be read from the socket's buffer.
        EXPECT_TRUE(EventLoop::runUntil(
            [&] { return socket.state() == QLocalSocket::UnconnectedState; }, 30s));
        return socket.readAll();
    }

    QTemporaryDir folder;
    std::unique_ptr<SingleInstance> instance;
    std::string errors;
};

TEST_F(SecondStart, HandsOverItsFilesEndsWithZeroAndTheFirstAddedPlaysInTheRaisedWindow) {
    open(fixture("long.mp3"), 6);
    RecordingEngine::clearCalls();
    // Makes sure the window starts out hidden, so that its being visible later can only come from
    // the handover.
    EXPECT_FALSE(Form1->isVisible());

    EXPECT_EQ(secondStart({"tone.mp3", "missing.mp3", "http://example.com/x.mp3",
                           "file://" FIXTURE_DIR "/tone.wav"}),
              0);
    // One entry was there and two of the four names are taken, the plain one and the file address,
    // which makes three.
    ASSERT_TRUE(listReaches(3));
    EXPECT_EQ(Startup::playerCore().playlist.paths(),
              (Strings{fixture("long.mp3"), fixture("tone.mp3"), fixture("tone.wav")}));
    deliverPosted();
    EXPECT_EQ(calls(), (Strings{"Zamknij()", "Laduj(" + fixture("tone.mp3") + ")", "Play()"}));
    // Entries count from 0: long.mp3 is 0, so the first file added is 1.
    EXPECT_EQ(Startup::playerCore().player.playingEntry(), 1);
    EXPECT_EQ(caption(), "Pauza");
    EXPECT_TRUE(Form1->isVisible());
    // The names it left out were explained by the second start itself.
    EXPECT_NE(errors.find("„missing.mp3”: nie ma takiego pliku"), std::string::npos);
    EXPECT_NE(errors.find("„http://example.com/x.mp3”: to adres w sieci"), std::string::npos);
}

TEST_F(SecondStart, WhenNoNameIsTakenItEndsWithOneAndHandsNothingOver) {
    open(fixture("long.mp3"), 6);
    RecordingEngine::clearCalls();
    // The exit code tells whether any name was taken: none of the two here, while one good name
    // among bad ones gives 0.
    EXPECT_EQ(secondStart({"missing.mp3", "http://example.com/x.mp3"}), 1);
    EXPECT_NE(errors.find("„missing.mp3”: nie ma takiego pliku"), std::string::npos);
    // A handover, even an empty one, would have raised the window before the start ended.
    deliverPosted();
    EXPECT_FALSE(Form1->isVisible());
    // One name taken is a start as before.
    EXPECT_EQ(secondStart({"missing.mp3", "tone.mp3"}), 0);
    ASSERT_TRUE(listReaches(2));
    EXPECT_EQ(Startup::playerCore().playlist.paths(),
              (Strings{fixture("long.mp3"), fixture("tone.mp3")}));
}

TEST_F(SecondStart, EnqueuedFilesAreOnlyAddedAndWhatPlaysGoesOnPlaying) {
    open(fixture("long.mp3"), 6);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    // Cleared after the click has started the file, so that the calls looked at below come from
    // the handover alone.
    RecordingEngine::clearCalls();

    EXPECT_EQ(secondStart({"--dodaj", "tone.mp3", "tone.wav"}), 0);
    ASSERT_TRUE(listReaches(3));
    deliverPosted();
    EXPECT_EQ(Startup::playerCore().playlist.paths(),
              (Strings{fixture("long.mp3"), fixture("tone.mp3"), fixture("tone.wav")}));
    // Searching backwards from position 0 matches only at the very start, so this asks whether the
    // call begins with the name; the file in brackets after it differs from call to call.
    for (const std::string& call : calls())
        EXPECT_TRUE(call.rfind("Laduj", 0) != 0 && call != "Zamknij()") << call;
    EXPECT_EQ(Startup::playerCore().player.playingEntry(), 0);
    EXPECT_EQ(caption(), "Pauza");
}

TEST_F(SecondStart, ItsChoicesAreTakenByTheRunningPlayerWithOrWithoutFiles) {
    Preferences& preferences = Startup::playerCore().preferences;
    // The preference has to start out true, or finding it false at the end would prove nothing.
    ASSERT_TRUE(preferences.resumesLongFiles());
    EXPECT_EQ(secondStart({"--kodowanie=windows-1250"}), 0);
    // No file came with this choice, so there is no list entry to wait for and the preference
    // itself is watched.
    EXPECT_TRUE(EventLoop::runUntil(
        [&] { return preferences.tagEncoding() == TextEncoding::Encoding::Windows1250; }, 30s));
    EXPECT_EQ(secondStart({"--bez-wznawiania", "--kodowanie=auto", "tone.mp3"}), 0);
    ASSERT_TRUE(listReaches(1));
    // Checked without a further wait, which holds only as long as the choices are applied no later
    // than the files sent with them.
    EXPECT_FALSE(preferences.resumesLongFiles());
    EXPECT_EQ(preferences.tagEncoding(), TextEncoding::Encoding::Automatic);
}

TEST_F(SecondStart, WithoutFilesItOnlyRaisesTheWindow) {
    EXPECT_EQ(secondStart({}), 0);
    EXPECT_TRUE(EventLoop::runUntil([] { return Form1->isVisible(); }, 30s));
    EXPECT_EQ(Startup::playerCore().playlist.size(), 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(SecondStart, MalformedMessagesAreDroppedAndTheChannelStaysOpen) {
    // The first is no frame at all: "hell" read as a length is 1751477356, and no magic follows
    // it. The others are good but for one thing each, and three of them name a real file, which
    // must not reach the list.
    const QByteArray cases[] = {
        QByteArray("hello, player"),
        QByteArray::fromStdString(framed(body(2, 0, {fixture("tone.mp3")}))),
        QByteArray::fromStdString(framed(body(1, 0, {"tone.mp3"}))),
        QByteArray::fromStdString(framed(body(1, 0, {fixture("tone.mp3")})) + "more"),
        QByteArray::fromStdString(number(0xFFFFFFFF) + "ODTW"),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_TRUE(sendRaw(instance->socketPath(), bytes).isEmpty()) << bytes.toHex().data();
    // One that stops half-way keeps no one else waiting.
    QLocalSocket stalled;
    stalled.connectToServer(QString::fromStdString(instance->socketPath()));
    // Ten bytes are the length, the magic, the version and the flags, so the message stops just
    // before the number of paths. The socket stays open to the end of the test, beside the real
    // start that follows.
    stalled.write(QByteArray::fromStdString(HandoverMessage::encode({{"/a.mp3"}, false})).left(10));
    deliverPosted();
    EXPECT_EQ(Startup::playerCore().playlist.size(), 0);
    EXPECT_TRUE(calls().empty());

    EXPECT_EQ(secondStart({"tone.mp3"}), 0);
    ASSERT_TRUE(listReaches(1));
    EXPECT_EQ(Startup::playerCore().playlist.paths(), Strings{fixture("tone.mp3")});
}

TEST_F(SecondStart, APlaylistIsLoadedAsOtworzPlaylisteLoadsItAndItsFirstEntryPlays) {
    QTemporaryDir lists;
    const std::string list = lists.path().toStdString() + "/lista.pls";
    // Two paths with Windows line ends, in the opposite order to the names used elsewhere, so the
    // expected list shows that the playlist's own order is kept.
    std::ofstream(list) << fixture("tone.wav") << "\r\n" << fixture("tone.mp3") << "\r\n";
    EXPECT_EQ(secondStart({QString::fromStdString(list), "tone.mp3"}), 0);
    ASSERT_TRUE(listReaches(3));
    deliverPosted();
    // tone.mp3 comes once from the playlist and once from the command line, and both stay: equal
    // paths are not merged.
    EXPECT_EQ(Startup::playerCore().playlist.paths(),
              (Strings{fixture("tone.wav"), fixture("tone.mp3"), fixture("tone.mp3")}));
    EXPECT_EQ(Startup::playerCore().player.playingEntry(), 0);
}

TEST_F(SecondStart, WithoutASessionBusThePlayerRunsAsBeforeAndSaysAtMostOneLine) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/odtwarzacz-test-bus");
    // Static because a message handler is a plain function pointer: the lambda can capture
    // nothing, and so could not reach a local counter.
    static int messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) { ++messages; });
    Startup::Options options;
    options.sessionBus = true;
    // These options carry no instance. The socket opened in SetUp goes on serving, as the second
    // start at the end shows.
    Startup::openDesktopChannels(options);
    // The former handler comes back before anything else is done, so only messages from opening
    // the channels are counted.
    qInstallMessageHandler(previous);
    EXPECT_LE(messages, 1);
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());

    open(fixture("tone.mp3"), 2);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    EXPECT_EQ(caption(), "Pauza");
    EXPECT_EQ(secondStart({"tone.wav"}), 0);
    EXPECT_TRUE(listReaches(2));
}

} // namespace
