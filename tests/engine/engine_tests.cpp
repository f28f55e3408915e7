// The real engine on real files: lengths, playback to the end with its one notice, failures,
// and names that must never make it open anything but a local file.
#include "engine/MediaEngine.h"
#include "engine/length/MpegAudioFrames.h"
#include "engine/mpv/MpvPlayer.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaBombs.h"
#include "tests/support/NoticeCollector.h"
#include "tests/support/NoticeLog.h"
#include "tests/support/PcmCapture.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;

namespace {

// No test waits less for what should come; a machine under load may take this long.
constexpr int generousMs = 20000;

// Ends the engine after the last test, as start-up does after the loop.
class EngineLife : public ::testing::Environment {
    void TearDown() override { Zakoncz(); }
};
// Googletest takes ownership of the pointer, so nothing here deletes it. The initialiser runs
// during static initialisation, which registers the environment before any test can start.
const auto* const engineLife = ::testing::AddGlobalTestEnvironment(new EngineLife);

// Googletest builds a new fixture for each test, so a test starts with an empty collector, while
// the engine behind the free functions is one for the whole process and keeps its state from test
// to test.
class RealEngine : public ::testing::Test {
protected:
    void SetUp() override { uchwyt(window.handle()); }
    // TearDown runs before the fixture's members are destroyed, so the medium is closed while the
    // window it reports to still exists.
    void TearDown() override { Zamknij(); }

    // Loads and plays the file, then waits for its notices to settle.
    std::vector<WPARAM> playToEnd(const std::string& path, int limitMs = generousMs) {
        // Closing first keeps a medium left by an earlier call from adding its own notice. The
        // result of the wait is not checked: after a timeout the returned list is simply empty and
        // the caller's comparison fails. The 300 ms afterwards give a wrong second notice time to
        // show up. What returns is everything since the last clear, so callers that loop clear the
        // window before each call.
        Zamknij();
        Laduj(path.c_str());
        Play();
        window.waitForNotice(limitMs);
        EventLoop::runFor(300ms);
        return window.notices();
    }

    NoticeCollector window;
};

TEST(TimeFormat, HoursUnpaddedMinutesAndSecondsTwoDigits) {
    // Worked cases: 3723 is 3600 + 2 * 60 + 3, hence 1:02:03. INT_MAX, 2147483647, is 596523 hours
    // and 847 seconds, and 847 is 14:07. INT_MIN lies one second further from zero, and its
    // magnitude does not fit an int, so plain negation could not format it.
    const std::pair<int, const char*> cases[] = {
        {0, "0:00:00"},
        {5, "0:00:05"},
        {185, "0:03:05"},
        {3723, "1:02:03"},
        {36000, "10:00:00"},
        {-5, "-0:00:05"},
        {INT_MAX, "596523:14:07"},
        {INT_MIN, "-596523:14:08"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_STREQ(zmiana_formatu_czasu(seconds), text) << seconds;
}

TEST(Lengths, TrueLengthsOfEachKindOfFile) {
    const std::pair<const char*, int> cases[] = {
        {"tone.mp3", 2},
        {"tone.wav", 2},
        {"tone.wma", 2},
        {"clip.avi", 2},
        {"clip.wmv", 2},
        {"long.mp3", 6},
        // VBR without a Xing header: the bitrate estimate says 27 s.
        {"vbr-noheader.mp3", 12},
        {"tone.flac", 2},
        {"tone.ogg", 2},
        {"tone.opus", 2},
        {"tone.m4a", 2},
        {"tone.aac", 2},
        {"tone.mka", 2},
        {"tone.aiff", 2},
        {"tone.wv", 2},
        {"clip.mp4", 2},
        {"clip.mkv", 2},
        {"clip.webm", 2},
        {"streamed.aac", 12}, // libavformat's guess from the bitrate: about 120 s
    };
    // Lengths are whole seconds, compared exactly: a reader that trusts a bitrate guess would miss
    // by far on the two files of 12 s.
    for (const auto& [name, seconds] : cases)
        EXPECT_EQ(Dlugosc(fixture(name).c_str()), seconds) << name;
}

TEST(Lengths, ZeroForWhatIsNoMediaFileAndTheReasonWhenAskedForIt) {
    const std::pair<std::string, int> cases[] = {
        {fixture("text.mp3"), -1},    // a file, but no media
        {fixture("missing.mp3"), -2}, // no regular file at all
        {FIXTURE_DIR, -2},
        {"", -2},
        {"-", -2},
        {"av://lavfi:sine=duration=5", -2},
    };
    // The two calls differ only in how they fail: Dlugosc turns both errors into 0, while
    // DlugoscLubBlad keeps -1 and -2 apart.
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(Dlugosc(name.c_str()), 0) << name;
        EXPECT_EQ(DlugoscLubBlad(name.c_str()), error) << name;
    }
    // Null stands outside the table because its names are std::string, which cannot be made from a
    // null pointer.
    EXPECT_EQ(Dlugosc(nullptr), 0);
    EXPECT_EQ(DlugoscLubBlad(nullptr), -2);
}

// A length of 0 is a good answer here: blip.wav is readable media shorter than a second. Callers
// of DlugoscLubBlad must therefore test for a negative result, not for zero.
TEST(Lengths, MediaFilesAreReadableWhateverTheirLength) {
    const std::pair<const char*, int> cases[] = {
        {"tone.wav", 2}, {"blip.wav", 0}, {"header-only.wav", 0}, {"vbr-noheader.mp3", 12}};
    for (const auto& [name, seconds] : cases)
        EXPECT_EQ(DlugoscLubBlad(fixture(name).c_str()), seconds) << name;
}

class PlaysToItsEnd : public RealEngine, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlaysToItsEnd, WithExactlyOneSuccessNotice) {
    // Comparing the whole vector checks three things at once: a timeout gives an empty list, a
    // doubled notice gives two entries, and a failure gives another value.
    EXPECT_EQ(playToEnd(fixture(GetParam())), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
}

INSTANTIATE_TEST_SUITE_P(EachKind, PlaysToItsEnd,
                         ::testing::Values("tone.mp3", "tone.wav", "tone.wma", "clip.avi",
                                           "clip.wmv", "blip.wav", "tone.flac", "tone.ogg",
                                           "tone.opus", "tone.m4a", "tone.mka", "tone.aiff",
                                           "tone.wv", "clip.mp4", "clip.mkv", "clip.webm"));

TEST_F(RealEngine, AMediumThatEndsWithoutPlayingAnyOfItsLengthFails) {
    // A WAV of its header and eleven samples "plays" to its end at once.
    EXPECT_EQ(playToEnd(fixture("header-only.wav")), std::vector<WPARAM>{MCI_NOTIFY_FAILURE});
}

TEST_F(RealEngine, EachLadujMakesAMediumOfItsOwnNumberAndNoticesCarryIt) {
    Laduj(fixture("tone.wav").c_str());
    // This medium is loaded but not played, and the next Laduj replaces it. It must send nothing,
    // which is why only two notices are expected at the end.
    const long first = NumerNosnika();
    Laduj(fixture("missing.mp3").c_str()); // refused at once, yet a medium of its own
    const long refused = NumerNosnika();
    Play();
    ASSERT_TRUE(window.waitForNotice(generousMs));
    Laduj(fixture("tone.wav").c_str());
    const long played = NumerNosnika();
    Play();
    ASSERT_TRUE(window.waitForNotice(generousMs));
    Zamknij();

    EXPECT_GT(first, 0);
    EXPECT_GT(refused, first);
    EXPECT_GT(played, refused);
    EXPECT_EQ(window.notices(), (std::vector<WPARAM>{MCI_NOTIFY_FAILURE, MCI_NOTIFY_SUCCESSFUL}));
    // Each notice carries the number that NumerNosnika gave after its Laduj, so a receiver can
    // tell a late notice of an old medium from one of the current medium.
    EXPECT_EQ(window.mediums(), (std::vector<LPARAM>{refused, played}));
    EXPECT_EQ(NumerNosnika(), played); // closing makes no new medium
}

TEST_F(RealEngine, NoNoticeForAMediumClosedStoppedOrReplaced) {
    // The last case loads another file but does not play it, so a notice could only come from the
    // replaced tone.mp3.
    const std::function<void()> interruptions[] = {
        [] { Zamknij(); },
        [] { Stop(); },
        [] { Pause(); },
        [] { Laduj(fixture("long.mp3").c_str()); },
    };
    for (const auto& interrupt : interruptions) {
        Zamknij();
        Laduj(fixture("tone.mp3").c_str());
        Play();
        EventLoop::runFor(500ms);
        interrupt();
        // tone.mp3 lasts 2 s. With 0.5 s before the interruption and 2.5 s after it, the wait runs
        // past the moment at which the file would have ended, so a notice wrongly kept alive would
        // arrive within it.
        EventLoop::runFor(2500ms);
    }
    // The notices are not cleared between rounds, so this one check covers all four interruptions.
    EXPECT_TRUE(window.notices().empty());
}

// Reads the position until the next notice; the readings in order, repeats left out.
std::vector<int> positionsUntilNotice(NoticeCollector& window) {
    std::vector<int> seen;
    // Counting from the notices already there lets the function be used several times in one test
    // without clearing the window.
    const size_t before = window.notices().size();
    EventLoop::runUntil(
        [&] {
            // The position is read before the check for a notice, so a pass that already finds the
            // notice still leaves an entry in the list. Callers use front() on it.
            if (seen.empty() || seen.back() != Pozycja())
                seen.push_back(Pozycja());
            return window.notices().size() > before;
        },
        std::chrono::milliseconds(generousMs));
    return seen;
}

TEST_F(RealEngine, TheAnnouncedFileIsTakenOverAsItPlays) {
    Laduj(fixture("tone.wav").c_str());
    ZapowiedzNastepny(fixture("long.mp3").c_str());
    Play();
    // Read after the announcement and compared with the first notice below, so this also checks
    // that announcing a file does not change the number of the medium that is playing.
    const long first = NumerNosnika();
    ASSERT_TRUE(window.waitForNotice(generousMs));
    // The answer to the notice: loaded afresh, the file would wait at 0 for Play.
    Zamknij();
    Laduj(fixture("long.mp3").c_str());
    const long second = NumerNosnika();
    // No Play has been called since this Laduj. Reaching 1 s shows that the file was already
    // playing when it was taken over.
    EXPECT_TRUE(EventLoop::runUntil([] { return Pozycja() >= 1; }, 20s));
    // Play on a medium that already plays must be harmless: the checks below still expect one
    // notice for it.
    Play();
    ASSERT_TRUE(window.waitForNotice(generousMs));
    EXPECT_EQ(window.notices(),
              (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL, MCI_NOTIFY_SUCCESSFUL}));
    EXPECT_EQ(window.mediums(), (std::vector<LPARAM>{first, second}));
    EXPECT_GT(second, first);
}

TEST_F(RealEngine, ItSaysItPlaysOnlyWhileTheMediumReallyPlays) {
    EXPECT_EQ(Odtwarza(), 0); // nothing loaded
    Laduj(fixture("long.mp3").c_str());
    EXPECT_EQ(Odtwarza(), 0); // loaded, paused
    Play();
    // Play returns before sound is running, so the start has to be waited for. The checks after
    // Pause and Stop have no such wait: there the answer must be 0 as soon as the call returns.
    ASSERT_TRUE(EventLoop::runUntil([] { return Odtwarza() != 0; }, 20s));
    EXPECT_TRUE(EventLoop::runUntil([] { return PozycjaMs() > 0; }, 20s));
    Pause();
    EXPECT_EQ(Odtwarza(), 0);
    Play();
    EXPECT_TRUE(EventLoop::runUntil([] { return Odtwarza() != 0; }, 20s));
    Stop();
    EXPECT_EQ(Odtwarza(), 0);
    EXPECT_EQ(PozycjaMs(), 0);
}

TEST_F(RealEngine, StopReturnsToTheStartAndPlayGoesOnFromThere) {
    Laduj(fixture("long.mp3").c_str());
    Play();
    ASSERT_TRUE(EventLoop::runUntil([] { return Pozycja() >= 1; }, 20s));
    Stop();
    // Read with no event loop in between, so the 0 must hold at once and not only after mpv has
    // carried out the seek.
    EXPECT_EQ(Pozycja(), 0);
    Play();
    ASSERT_TRUE(window.waitForNotice(generousMs));
    // One notice in all: the interrupted first run adds none, and the second Play needs no new
    // Laduj.
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
}

TEST_F(RealEngine, SeeksClampNegativeTargetsAndSeekAndPlayGoesOnFromTheTarget) {
    Laduj(fixture("long.mp3").c_str());
    // Targets are in milliseconds while Pozycja gives whole seconds, rounded down: 3000 reads as 3
    // and 4500 as 4. A negative target means the start.
    UstawPozycje(-5000);
    EXPECT_TRUE(EventLoop::runUntil([] { return Pozycja() == 0; }, 20s));
    UstawPozycje(3000);
    EXPECT_TRUE(EventLoop::runUntil([] { return Pozycja() == 3; }, 20s)); // and stays there
    OdtwarzajOdPozycji(4500);
    const std::vector<int> seen = positionsUntilNotice(window);
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 4); // not from 3, nor from the start
}

TEST_F(RealEngine, APausedSeekReadsBackWhereItWasAsked) {
    // mpv reads a paused position less the sound it holds ready: 0.97 s for 1 s in an MP3.
    for (const char* name : {"long.mp3", "tone.wav"}) {
        Laduj(fixture(name).c_str());
        Play();
        ASSERT_TRUE(EventLoop::runUntil([] { return Pozycja() >= 1; }, 20s)) << name;
        Pause();
        // Going 1, 0, 1 tests a seek in both directions, and a seek back to the second it came
        // from.
        for (int second : {1, 0, 1}) {
            UstawPozycje(second * 1000);
            std::vector<int> seen;
            // Twenty readings 50 ms apart cover about a second after the seek: the first ones
            // before mpv can have answered, the later ones after it has settled. Each must give
            // the asked second. With 0.97 s rounded down, a reading would show 0 in place of 1.
            for (int reading = 0; reading < 20; ++reading) {
                seen.push_back(Pozycja());
                EventLoop::runFor(50ms);
            }
            EXPECT_EQ(seen, std::vector<int>(20, second)) << name;
        }
        Zamknij();
    }
}

TEST_F(RealEngine, ASeekRightAfterLadujIsKept) {
    // mpv has not opened the file yet when the seek comes.
    Laduj(fixture("long.mp3").c_str());
    UstawPozycje(4000);
    // The asked position must be readable at once, although the file may not be open yet. The
    // front() check below then shows that playing really begins there.
    EXPECT_EQ(Pozycja(), 4);
    Play();
    EXPECT_EQ(positionsUntilNotice(window).front(), 4);

    Laduj(fixture("long.mp3").c_str());
    // No Play follows: OdtwarzajOdPozycji must both keep the early target and start the playback.
    OdtwarzajOdPozycji(5000);
    EXPECT_EQ(positionsUntilNotice(window).front(), 5);
    EXPECT_EQ(window.notices(),
              (std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL, MCI_NOTIFY_SUCCESSFUL}));
}

TEST_F(RealEngine, CallsWithNothingLoadedDoNothing) {
    // With nothing loaded, Play stays silent. That differs from a refused file, for which playing
    // ends in a failure notice.
    Play();
    Pause();
    Stop();
    UstawPozycje(1000);
    OdtwarzajOdPozycji(1000);
    Glosnosc(500);
    Zamknij();
    EXPECT_EQ(Pozycja(), 0);
    EventLoop::runFor(300ms);
    EXPECT_TRUE(window.notices().empty());
}

TEST_F(RealEngine, FailureNoticeForWhatCannotBePlayed) {
    for (const char* name : {"missing.mp3", "text.mp3"}) {
        // playToEnd returns all notices since the last clear, so without this the second name
        // would be compared with two.
        window.clear();
        EXPECT_EQ(playToEnd(fixture(name)), std::vector<WPARAM>{MCI_NOTIFY_FAILURE}) << name;
    }
}

TEST_F(RealEngine, AFileNamedLikeAnOptionPlays) {
    // Relative to the working folder, as a playlist line may be.
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process. It is put back before the notices are
    // compared, and the expectation in between does not leave the function when it fails, so later
    // tests find the old folder.
    std::filesystem::current_path(FIXTURE_DIR);
    EXPECT_EQ(Dlugosc("--x.mp3"), 2);
    const auto notices = playToEnd("--x.mp3");
    std::filesystem::current_path(previous);
    EXPECT_EQ(notices, std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
}

// A server on the loopback that counts who knocks.
class Listener {
public:
    // The port is left at 0, so the system picks a free one, and getsockname then reads back
    // which. Ports in a sockaddr are in network byte order, hence ntohs. The socket is
    // non-blocking so that anyoneCame can ask without waiting.
    Listener() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket_); }
    int port() const { return port_; }
    bool anyoneCame() const {
        // The system completes connections into the listen queue without any accept, so a client
        // that connected earlier in the test is still found here. With an empty queue the call
        // returns -1 at once. Each call takes one visitor off the queue.
        const int peer = ::accept(socket_, nullptr, nullptr);
        if (peer >= 0)
            ::close(peer);
        return peer >= 0;
    }

private:
    int socket_;
    int port_ = 0;
};

TEST_F(RealEngine, HostileNamesAreNeitherPlayedNorWaitedOn) {
    Listener server;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x.mp3";
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
    // the file closed before the path is returned and used.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name) << text;
        return folder + "/" + name;
    };
    const std::string fifo = folder + "/fifo.mp3";
    // Without the FIFO its name would be just a missing file, which fails as well, and the case
    // would pass without testing anything.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // Several of the lists name tone.wav, a file that does play. An engine that followed them
    // would report success, so the expected failure shows that the list was not obeyed, whatever
    // its file extension says.
    const std::string names[] = {
        "av://lavfi:sine",
        url,
        "-",
        fifo,
        folder,
        write("hls.mp3", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n" + url + "\n"),
        write("list.mp3", "#EXTM3U\n" + url + "\n" + fixture("tone.wav") + "\n"),
        write("pls.mp3", "[playlist]\nFile1=" + url + "\nNumberOfEntries=1\n"),
        write("concat.mp3", "ffconcat version 1.0\nfile " + fixture("tone.wav") + "\n"),
        write("edl.mp3", "# mpv EDL v0\n" + fixture("tone.wav") + ",0,1\n"),
    };
    // A name opened as what it is would block (the FIFO) or wait on the server: the failure
    // notice would not come.
    for (const std::string& name : names) {
        window.clear();
        EXPECT_EQ(Dlugosc(name.c_str()), 0) << name;
        EXPECT_EQ(playToEnd(name), std::vector<WPARAM>{MCI_NOTIFY_FAILURE}) << name;
    }
    // Needed beside the notices: the server does not answer, so an attempt to reach it could also
    // end in failure. Only the empty queue shows that nothing connected.
    EXPECT_FALSE(server.anyoneCame());
}

TEST(DecodedSound, TheWholeFileReachesTheAudioOutput) {
    PcmCapture sound;
    NoticeLog log;
    {
        // The player lives in an inner block so that it is destroyed, and its output finished,
        // before the captured sound is read.
        MpvPlayer player(sound.options(), log.callback());
        ASSERT_TRUE(player.ready());
        player.load(fixture("tone.mp3"));
        player.play();
        ASSERT_TRUE(log.waitFor(1));
    }
    EXPECT_EQ(log.notices().front().first, unsigned{MCI_NOTIFY_SUCCESSFUL});
    sound.read();
    // The tolerance allows 1.94 to 2.06 s. An MP3 frame of 1152 samples at 44100 Hz lasts about 26
    // ms, so roughly two such frames may be missing or extra, but not a larger piece of the end.
    EXPECT_NEAR(sound.seconds(), 2, 0.06);
}

TEST(PolishLocale, TheEngineStartsAndPlays) {
    // libmpv needs LC_NUMERIC to be "C", while Polish writes decimals with a comma. The engine has
    // to work although the program's locale is set this way.
    ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr)
        << "the test command makes this locale with localedef";
    NoticeCollector window;
    uchwyt(window.handle());
    EXPECT_EQ(Dlugosc(fixture("long.mp3").c_str()), 6);
    Laduj(fixture("tone.wav").c_str());
    Play();
    ASSERT_TRUE(window.waitForNotice(generousMs));
    EXPECT_EQ(window.notices(), std::vector<WPARAM>{MCI_NOTIFY_SUCCESSFUL});
}

} // namespace

namespace {

TEST(MpegAudioFrames, HeadersGiveFrameSizesAndSampleCounts) {
    struct Case {
        std::array<unsigned char, 4> bytes;
        int version, layer, sampleRate, samples, size;
    };
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, 1, 3, 44100, 1152, 417}, // 128 kbit/s
        {{0xFF, 0xFB, 0x92, 0x64}, 1, 3, 44100, 1152, 418}, // padded
        {{0xFF, 0xF3, 0x90, 0x64}, 2, 3, 22050, 576, 261},  // MPEG-2, 80 kbit/s
        {{0xFF, 0xE3, 0x18, 0x00}, 25, 3, 8000, 576, 72},   // MPEG-2.5, 8 kbit/s
        {{0xFF, 0xFD, 0xC4, 0x00}, 1, 2, 48000, 1152, 768}, // layer II, 256 kbit/s
        {{0xFF, 0xFF, 0x80, 0x00}, 1, 1, 44100, 384, 276},  // layer I, 256 kbit/s
    };
    for (const Case& c : cases) {
        MpegAudioFrames::Header header{};
        ASSERT_TRUE(MpegAudioFrames::parse(c.bytes.data(), 4, header)) << c.size;
        EXPECT_EQ(header.version, c.version);
        EXPECT_EQ(header.layer, c.layer);
        EXPECT_EQ(header.sampleRate, c.sampleRate);
        EXPECT_EQ(header.samples, c.samples);
        EXPECT_EQ(header.bytes, c.size);
    }
    // Free format is legal MPEG, but its header names no bitrate, so no frame size can be worked
    // out from it; it is refused like the invalid ones.
    const std::array<unsigned char, 4> refused[] = {
        {0xFF, 0xFB, 0xF0, 0x00}, // bad bitrate
        {0xFF, 0xFB, 0x00, 0x00}, // free format
        {0xFF, 0xFB, 0x9C, 0x00}, // reserved sample rate
        {0xFF, 0xEB, 0x90, 0x00}, // reserved version
        {0xFF, 0xF9, 0x90, 0x00}, // reserved layer
        {0xFE, 0xFB, 0x90, 0x00}, // no sync
    };
    for (const auto& bytes : refused) {
        MpegAudioFrames::Header header{};
        EXPECT_FALSE(MpegAudioFrames::parse(bytes.data(), 4, header));
    }
}

TEST(MpegAudioFrames, CountsEveryWholeFrameSkippingJunkAndEndTags) {
    // Four header bytes and 413 zeros make 417, the size the first case above gives for this
    // header. The zeros cannot be mistaken for the start of another frame.
    const std::string frame = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
    std::string data;
    for (int i = 0; i < 10; ++i)
        data += frame;
    data += "junk between the frames";
    for (int i = 0; i < 5; ++i)
        data += frame;
    // An ID3v1 tag is 128 bytes: "TAG" and 125 more. It must add nothing to the count.
    data += "TAG" + std::string(125, ' ');
    EXPECT_NEAR(MpegAudioFrames::seconds(data), 15 * 1152 / 44100.0, 1e-9);
    // 3 * 417 - 1 = 1250 bytes hold two whole frames, 834 bytes, and 416 bytes of a third.
    EXPECT_NEAR(MpegAudioFrames::seconds(data.substr(0, 3 * frame.size() - 1)), 2 * 1152 / 44100.0,
                1e-9); // a cut last frame does not count
    // Data that opens with an ID3v2 mark, or holds nothing, gives NaN for "no answer", which a
    // caller can tell from a length of 0. NaN equals nothing, itself included, so isnan is the
    // only usable check.
    EXPECT_TRUE(std::isnan(MpegAudioFrames::seconds("ID3" + data)));
    EXPECT_TRUE(std::isnan(MpegAudioFrames::seconds("")));
}

} // namespace

namespace {

TEST_F(RealEngine, BrokenFilesNeitherCrashNorHang) {
    QTemporaryDir dir;
    // Keeps the first bytes of a fixture under a new name. A count beyond the file's size would
    // keep all of it, and 0 makes an empty file.
    const auto copyOf = [&](const std::string& name, size_t keep, const std::string& as) {
        std::ifstream in(fixture(name), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string path = dir.filePath(QString::fromStdString(as)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes.substr(0, keep);
        return path;
    };
    std::string noise(20000, '\0');
    unsigned seed = 12345;
    for (char& byte : noise) {
        // A fixed seed gives the same noise in every run, so a failure can be repeated. Unsigned
        // overflow wraps by definition, and the byte comes from bits 16 to 23 because the lowest
        // bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    const std::string noisePath = dir.filePath("szum.mp3").toStdString();
    std::ofstream(noisePath, std::ios::binary) << noise;
    const std::string names[] = {
        copyOf("tone.mp3", 8000, "polowa.mp3"), copyOf("clip.avi", 300, "naglowek.avi"),
        copyOf("tone.wav", 44, "pusty.wav"),    copyOf("clip.wmv", 5000, "urwany.wmv"),
        copyOf("tone.wma", 0, "zero.wma"),      noisePath,
    };
    for (const std::string& name : names) {
        window.clear();
        EXPECT_GE(Dlugosc(name.c_str()), 0) << name;
        const auto notices = playToEnd(name);
        // Either outcome will do, since a cut file may still play what is left of it. What matters
        // is that exactly one notice comes; the size is asserted first because notices[0] is read
        // next.
        ASSERT_EQ(notices.size(), 1u) << name;
        EXPECT_TRUE(notices[0] == MCI_NOTIFY_SUCCESSFUL || notices[0] == MCI_NOTIFY_FAILURE);
    }
}

} // namespace

// Files built to exhaust a reader, given to the engine as the window gives it a file: played,
// announced as the next one, asked for its length, tags and picture. Every call returns while
// the window's timer goes on ticking, the file is refused or plays, no reading of its length,
// tags or format takes more than 100 MB on top, and what must read the picture itself (mpv, the
// cover) holds it once at most.
TEST_F(RealEngine, FilesBuiltToExhaustTheReaderLeaveTheWindowAnswering) {
    // What each gives: the end of its playing, its length, what must be read whole to play or
    // show it.
    const auto expected = [](MediaBombs::Kind kind) {
        struct Answers {
            WPARAM end;
            int length;
            std::size_t picture;
        };
        // Every kind has its own case and there is no default, so a compiler can warn when a new
        // kind is added without its answers. LargePicture leaves the switch for the return below.
        switch (kind) {
        case MediaBombs::Kind::ManyFrames:
            return Answers{MCI_NOTIFY_FAILURE, -1, 0};
        case MediaBombs::Kind::HugeCover:
            return Answers{MCI_NOTIFY_SUCCESSFUL, 2, 0};
        case MediaBombs::Kind::LargePicture:
            break;
        }
        return Answers{MCI_NOTIFY_SUCCESSFUL, 2, 60 << 20};
    };
    QTemporaryDir dir;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    // The lambda runs from the event loop of this thread, so ticks grows only while that loop is
    // being served, and ++ticks needs no lock.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    for (const MediaBombs::File& bomb : MediaBombs::files()) {
        const std::string path = dir.filePath(bomb.name).toStdString();
        std::ofstream(path, std::ios::binary) << bomb.bytes();
        const auto answers = expected(bomb.kind);
        window.clear();
        // Started after the file has been written, so the memory used to build it does not count
        // as the engine's.
        const ResidentGrowth growth;
        const int ticksBefore = ticks;
        Zamknij();
        Laduj(fixture("blip.wav").c_str());
        ZapowiedzNastepny(path.c_str()); // its format is read off the window's thread
        Play();
        // This first notice belongs to blip.wav, which is short so that the announced file soon
        // has its turn. The second notice, waited for below, is the tested file's own.
        ASSERT_TRUE(window.waitForNotice(generousMs)) << bomb.name;
        Zamknij();
        Laduj(path.c_str());
        Play();
        ASSERT_TRUE(EventLoop::runUntil([&] { return window.notices().size() == 2; },
                                        std::chrono::milliseconds(generousMs)))
            << bomb.name;
        EXPECT_EQ(window.notices()[1], answers.end) << bomb.name;
        EXPECT_GT(ticks, ticksBefore) << bomb.name;
        // In KiB: a picture of 60 << 20 bytes is 61440, and 50 MiB of allowance make 112640. With
        // no picture the sum is 51200, so the limit of 102400 applies instead. Holding the large
        // picture twice would take 122880 and fail.
        const long once = static_cast<long>(answers.picture / 1024) + 50 * 1024;
        EXPECT_LT(growth.mostKiB(), std::max(once, 100L * 1024))
            << bomb.name << ": KiB more at the most";
        {
            // A new baseline in its own block, so the growth from playing is not counted again and
            // the reading of length and tags is measured by itself.
            const ResidentGrowth reading;
            EXPECT_EQ(DlugoscLubBlad(path.c_str()), answers.length) << bomb.name;
            char tags[256];
            // The return value is the length or the error, as from DlugoscLubBlad, even when the
            // buffer is small.
            EXPECT_EQ(OpisPliku(path.c_str(), tags, sizeof tags), answers.length) << bomb.name;
            EXPECT_LT(reading.mostKiB(), 100 * 1024) << bomb.name << ": KiB more at the most";
        }
        const ResidentGrowth reading;
        // Far smaller than the picture on purpose: the result is not looked at, only the memory
        // that fetching the cover takes.
        unsigned char picture[64];
        Okladka(path.c_str(), picture, sizeof picture);
        EXPECT_LT(reading.mostKiB(), std::max(once, 100L * 1024))
            << bomb.name << ": KiB more at the most";
    }
}
