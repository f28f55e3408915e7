// Lengths as the real engine reads them: frame walks that stay bounded whatever follows the
// frames, stated lengths checked against what the file can hold, "unreadable" only for what
// will not play, one non-blocking descriptor per file, and any number of threads at once.
#include "engine/MediaEngine.h"
#include "engine/length/ByteWindow.h"
#include "engine/length/Deadline.h"
#include "engine/length/DemuxedFile.h"
#include "engine/length/Id3v2Frames.h"
#include "engine/length/MediaLength.h"
#include "engine/length/MpegAudioFrames.h"
#include "engine/length/OpenedFile.h"
#include "engine/length/PacketPass.h"
#include "engine/mpv/AudioFormat.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaBombs.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// MPEG-1 layer III frames at 128 kbit/s and 44.1 kHz: 417 bytes, 1152 samples each.
constexpr std::size_t frameBytes = 417;
constexpr double frameSeconds = 1152 / 44100.0;

std::string frames(int count) {
    const std::string frame = std::string("\xFF\xFB\x90\x64", 4) + std::string(frameBytes - 4, 0);
    std::string data;
    for (int i = 0; i < count; ++i)
        data += frame;
    return data;
}

// An ID3v2 tag with a body of the given size, full of bytes that look like frame syncs.
std::string id3Tag(std::size_t body) {
    std::string tag = std::string("ID3\x04\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += static_cast<char>((body >> shift) & 0x7F);
    return tag + std::string(body, '\xFF');
}

// MPEG audio whose first frame header says the frame is a byte longer than it is: libavformat
// takes it for junk and begins at the second frame, before it knows the sample rate.
std::string firstFramePadded(std::string bytes) {
    bytes[2] = static_cast<char>(bytes[2] | 0x02);
    return bytes;
}

double walkedSeconds(const std::string& data) {
    return MpegAudioFrames::seconds(data);
}

std::string writeFile(const QTemporaryDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

long peakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(FrameWalk, JunkBetweenFramesIsSkippedOnlySoFar) {
    const struct {
        std::size_t junk;
        int framesCounted;
    } cases[] = {
        {1000, 20},
        {MpegAudioFrames::longestJunk, 20},
        {MpegAudioFrames::longestJunk + 100, 10}, // the rest is taken for something else
    };
    for (const auto& c : cases) {
        const std::string data = frames(10) + std::string(c.junk, '\0') + frames(10);
        EXPECT_NEAR(walkedSeconds(data), c.framesCounted * frameSeconds, 1e-9) << c.junk;
    }
}

TEST(FrameWalk, AnId3TagBetweenJoinedFilesIsSteppedOver) {
    // Longer than any run of junk the walk skips, and full of false frame syncs.
    const std::string data = frames(10) + id3Tag(200000) + frames(10);
    EXPECT_NEAR(walkedSeconds(data), 20 * frameSeconds, 1e-9);
}

TEST(FrameWalk, ReadsAChunkAtATimeAndStopsSoonAfterTheFrames) {
    // Ten frames, then two gibibytes of zeros, as a reader sees them.
    const std::string head = frames(10);
    constexpr std::uint64_t size = std::uint64_t{2} << 30;
    std::uint64_t bytesRead = 0;
    std::size_t largestRead = 0;
    const ByteWindow::Reader reader = [&](std::uint64_t offset, unsigned char* into,
                                          std::size_t wanted) {
        const std::size_t count =
            offset >= size
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(wanted, size - offset));
        for (std::size_t i = 0; i < count; ++i)
            into[i] = offset + i < head.size() ? static_cast<unsigned char>(head[offset + i]) : 0;
        bytesRead += count;
        largestRead = std::max(largestRead, wanted);
        return count;
    };
    const MpegAudioFrames::Walk walk = MpegAudioFrames::walk(reader, 0);
    EXPECT_NEAR(walk.seconds, 10 * frameSeconds, 1e-9);
    EXPECT_TRUE(walk.finished);
    EXPECT_EQ(walk.end, head.size());
    EXPECT_LE(largestRead, ByteWindow::chunk);
    EXPECT_LT(bytesRead, head.size() + MpegAudioFrames::longestJunk + 3 * ByteWindow::chunk);
}

TEST(FrameWalk, TheDeadlineCutsALongWalkShort) {
    const std::string data = frames(20000);
    const auto reader = [&](std::uint64_t offset, unsigned char* into, std::size_t wanted) {
        const std::size_t count =
            offset >= data.size() ? 0 : std::min(wanted, data.size() - offset);
        std::memcpy(into, data.data() + offset, count);
        return count;
    };
    const Deadline passed(-1s);
    const MpegAudioFrames::Walk walk = MpegAudioFrames::walk(reader, 0, &passed);
    EXPECT_FALSE(walk.finished);
    EXPECT_LT(walk.seconds, 20000 * frameSeconds);
    EXPECT_LT(walk.end, data.size());
}

TEST(FrameWalk, AFileThatShrinksUnderTheWalkEndsIt) {
    QTemporaryDir dir;
    const std::string path = writeFile(dir, "kurczy-sie.mp3", frames(2000));
    const std::optional<OpenedFile> file = OpenedFile::open(path);
    ASSERT_TRUE(file);
    bool cut = false;
    const auto reader = [&](std::uint64_t offset, unsigned char* into, std::size_t wanted) {
        if (!cut && offset > 0) {
            cut = true;
            EXPECT_EQ(::truncate(path.c_str(), 100 * frameBytes), 0);
        }
        return file->readAt(offset, into, wanted);
    };
    const MpegAudioFrames::Walk walk = MpegAudioFrames::walk(reader, 0);
    EXPECT_TRUE(cut);
    EXPECT_GE(walk.seconds, 100 * frameSeconds - 1e-9);
    EXPECT_LT(walk.seconds, 2000 * frameSeconds);
}

class LengthOfAFile : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) const {
        return writeFile(dir, name, bytes);
    }

    QTemporaryDir dir;
};

TEST_F(LengthOfAFile, AnMp3FollowedByTwoGibibytesOfZerosIsAnsweredInBoundedMemory) {
    // Without a Xing header, so that its frames are walked; the zeros take no disk space.
    const std::string path = write("zera.mp3", DamagedMedia::fixtureBytes("vbr-noheader.mp3"));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) +
                                                          (std::uintmax_t{2} << 30))),
              0);
    const long before = peakResidentKiB();
    EXPECT_EQ(MediaLength::secondsOrUnreadable(path), 12);
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "KiB more at the peak";
}

TEST_F(LengthOfAFile, AReadCutShortByTheDeadlineIsAGuessAndNotKept) {
    const std::string path =
        write("wolny-dysk.mp3", DamagedMedia::fixtureBytes("vbr-noheader.mp3"));
    EXPECT_TRUE(MediaLength::describe(path, Deadline(-1s)).guessed);
    // Asked again in time: read anew, not the guess.
    const MediaLength::Description read = MediaLength::describe(path);
    EXPECT_FALSE(read.guessed);
    EXPECT_EQ(read.seconds, 12);

    // The engine module marks a guess before the tags; the tags read as before.
    const FileTags tags{"Tytuł", "", "", "", "", "", true};
    const std::string lines = std::string(FileTags::lengthGuessedLine) + tags.lines();
    EXPECT_TRUE(FileTags::sayLengthIsGuessed(lines));
    EXPECT_FALSE(FileTags::sayLengthIsGuessed(tags.lines()));
    EXPECT_EQ(FileTags::fromLines(lines), tags);
}

TEST_F(LengthOfAFile, AHeaderStatingAHugeChunkTakesNoMemoryOfThatSize) {
    // 1.7 KB of 8 kHz PCM whose LIST chunk says 0xFFFF001A bytes and whose title claims 1.9 GB:
    // libavformat's RIFF reader allocated the claim before reading it (found by the fuzzer).
    const std::string path =
        std::string(FUZZ_CORPUS_DIR) + "/media_length_fuzz/riff-info-oversize-wav";
    ASSERT_TRUE(std::filesystem::exists(path));
    const long before = peakResidentKiB();
    MediaLength::measure(path);
    EXPECT_LT(peakResidentKiB() - before, 300 * 1024) << "KiB more at the peak";
}

TEST_F(LengthOfAFile, AFileCutShortWhileItsFramesAreWalkedIsNoCrash) {
    // Megabytes of MP3 frames without a Xing header, cut to a few kilobytes by another program
    // at various moments of the reading: the reader must live through it, whatever it answers.
    std::string long_;
    const std::string part = DamagedMedia::fixtureBytes("vbr-noheader.mp3");
    while (long_.size() < 8'000'000)
        long_ += part;
    const std::string path = dir.filePath("ucinany.mp3").toStdString();
    for (int round = 0; round < 12; ++round) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << long_;
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * round));
            ::truncate(path.c_str(), 4096);
        });
        const std::optional<double> length = MediaLength::measure(path);
        cutter.join();
        EXPECT_TRUE(!length || *length >= 0) << round;
    }
}

TEST_F(LengthOfAFile, WhatIsNoRegularFileIsUnreadableAtOnceEvenWhenSwappedIn) {
    // The name passed LocalFile's check as a regular file, then became something else: opening
    // a FIFO without a writer would wait for ever, reading a device would never end.
    const std::string fifo = dir.filePath("fifo.mp3").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir.filePath("link.mp3").toStdString();
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    const std::string folder = dir.filePath("folder.mp3").toStdString();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The kernel's files look regular and are no media however they are named.
    const std::string memory = dir.filePath("pamiec.mp3").toStdString();
    ASSERT_EQ(::symlink("/proc/self/mem", memory.c_str()), 0);
    for (const std::string& name :
         {fifo, link, folder, std::string("/dev/zero"), memory, std::string("/proc/self/status")}) {
        auto answer =
            std::async(std::launch::async, [&] { return MediaLength::secondsOrUnreadable(name); });
        const bool answered = answer.wait_for(20s) == std::future_status::ready;
        if (!answered) {
            // Let a reader stuck in open() go, so that the test ends.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_TRUE(answered) << name;
        EXPECT_EQ(answer.get(), MediaLength::noFile) << name;
    }
}

TEST_F(LengthOfAFile, StatedLengthsAreCheckedAgainstWhatTheFileCanHold) {
    const struct {
        const char* name;
        double seconds;
    } cases[] = {
        {"dlugi-naglowek.avi", 2.04}, // its header: 429,496,729 s
        {"dlugi-naglowek.mp3", 2.04}, // its Info header: two billion frames
        {"dlugi-naglowek.wma", 2.04}, // its header: 10 hours
        {"dlugi-naglowek.wmv", 2.05}, {"dlugi-naglowek.wav", 2.00}, // its data chunk: 4 GiB
        {"poczatek.mp3", 0.37}, // 3,000 bytes of a 6 s file with an Info header
        {"polowa.mp3", 1.00},   // half of a 2 s one
        {"polowa.wmv", 1.07},
    };
    for (const auto& c : cases) {
        const std::optional<double> length =
            MediaLength::measure(write(c.name, DamagedMedia::bytesOf(c.name)));
        ASSERT_TRUE(length) << c.name;
        EXPECT_NEAR(*length, c.seconds, 0.1) << c.name;
    }
}

// Headers whose length the file's size could hold, but whose packets tell another time: the
// length is the packets' own, as the player plays them.
TEST_F(LengthOfAFile, StatedLengthsAreCheckedAgainstThePacketsTimes) {
    const struct {
        const char* name;
        double seconds;
    } cases[] = {
        {"wolne-klatki.avi", 4.2},     // states 2 s; its 21 pictures are timed 0.2 s apart
        {"podwojna-dlugosc.avi", 2.1}, // states 4 s; its index lists 21 pictures of 0.1 s
        {"maly-preroll.wma", 2.04},    // states 4.14 s; every packet starts 2.1 s late
        {"duzy-preroll.wma", 2.04},    // states 0.14 s; every packet starts 1.9 s early
        {"long-bity.avi", 1.0},        // states 20 s; a chunk claiming 256 MiB ends it within 1 s
    };
    for (const auto& c : cases) {
        const std::optional<double> length =
            MediaLength::measure(write(c.name, DamagedMedia::bytesOf(c.name)));
        ASSERT_TRUE(length) << c.name;
        EXPECT_NEAR(*length, c.seconds, 0.05) << c.name;
    }
}

TEST_F(LengthOfAFile, UnreadableOnlyWhenNothingInItWouldPlay) {
    const struct {
        const char* name;
        int seconds;
    } cases[] = {
        {"naglowek.wav", MediaLength::unreadable},     // a header and no sound
        {"pusty.mp3", MediaLength::unreadable},        // empty
        {"szum.mp3", MediaLength::unreadable},         // noise
        {"tone-sieczka.mp3", MediaLength::unreadable}, // too damaged for the player to take it
        {"clip-zerowy-poczatek.avi", MediaLength::unreadable},
        {"poczatek.mp3", 0}, // plays, for less than a second
        {"zera-po.mp3", 12},
        {"wav-jako.mp3", 2},
    };
    for (const auto& c : cases) {
        const std::string path = write(c.name, DamagedMedia::bytesOf(c.name));
        EXPECT_EQ(MediaLength::secondsOrUnreadable(path), c.seconds) << c.name;
        EXPECT_EQ(MediaLength::seconds(path), std::max(c.seconds, 0)) << c.name;
    }
}

// libavformat times an MP3's packets only once it knows the sample rate; a frame that comes
// before it does is given out untimed. Counted by its packets, the file must still last from its
// first frame, as its frame headers say.
TEST_F(LengthOfAFile, PacketsOfAnMp3CountFromTheFirstFrame) {
    const std::string tone = DamagedMedia::fixtureBytes("tone.mp3");
    const std::pair<const char*, std::string> cases[] = {
        {"tone.mp3", tone},
        {"vbr-noheader.mp3", DamagedMedia::fixtureBytes("vbr-noheader.mp3")},
        {"smieci-przed.mp3", std::string(3000, '\xFF') + tone},
        {"pierwsza-ramka.mp3", firstFramePadded(DamagedMedia::fixtureBytes("layer2.mp3"))},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = write(name, bytes);
        const std::optional<OpenedFile> file = OpenedFile::open(path);
        ASSERT_TRUE(file) << name;
        const Deadline deadline(30s);
        const std::unique_ptr<DemuxedFile> demuxed = DemuxedFile::open(*file, path, deadline);
        ASSERT_TRUE(demuxed) << name;
        PacketPass packets(*demuxed, deadline);
        packets.readToEnd();
        ASSERT_TRUE(packets.whole()) << name;
        const auto firstFrame = static_cast<std::size_t>(packets.firstPosition());
        EXPECT_NEAR(packets.seconds(), walkedSeconds(bytes.substr(firstFrame)), 0.001) << name;
    }
}

TEST(MediaLength, KindsWhoseLengthsComeAboutDifferently) {
    const std::pair<const char*, double> cases[] = {
        {"tone.m4a", 2.0}, // the header after the media
        {"tone.aac", 2.0}, // no times in the packets: libavformat's parser gives them
        {"tone.flac", 2.0},
        {"tone.ogg", 2.0},
        {"tone.opus", 2.0}, // less the encoder's delay at the start
        {"tone.mka", 2.0},
        {"tone.aiff", 2.0},
        {"tone.wv", 2.0},
        {"clip.mp4", 2.0},
        {"clip.mkv", 2.0},
        {"clip.webm", 2.0},
        // Written as a stream: no length in the header, or for ADTS a guess from the bitrate
        // of the silent start, ten times too long.
        {"streamed.flac", 12.0},
        {"streamed.mka", 12.0},
        {"streamed.wv", 12.0},
        {"streamed.aac", 12.0},
        {"streamed.webm", 12.0},
    };
    for (const auto& [name, seconds] : cases) {
        const std::optional<double> length = MediaLength::measure(fixture(name));
        ASSERT_TRUE(length) << name;
        EXPECT_NEAR(*length, seconds, 0.1) << name;
    }
}

TEST(MediaLengthThreads, ManyThreadsAtOnceGetTheSameAnswers) {
    const std::pair<const char*, int> files[] = {
        {"tone.mp3", 2},
        {"tone.wav", 2},
        {"tone.wma", 2},
        {"clip.avi", 2},
        {"clip.wmv", 2},
        {"vbr-noheader.mp3", 12},
        {"text.mp3", MediaLength::unreadable},
    };
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 4; ++t) {
        pool.emplace_back([&] {
            for (int round = 0; round < 5; ++round) {
                for (const auto& [name, seconds] : files) {
                    const std::optional<double> exact = MediaLength::measure(fixture(name));
                    const int whole = exact ? static_cast<int>(*exact) : MediaLength::unreadable;
                    if (whole != seconds ||
                        MediaLength::secondsOrUnreadable(fixture(name)) != seconds)
                        ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(Id3v2Frames, AreCountedFromTheirHeadersInEveryVersionAndLayout) {
    // The fixture's own tag (ffmpeg's, of one frame) follows any put before it.
    const std::string sound = DamagedMedia::fixtureBytes("tone.mp3");
    const std::size_t ownTag = 10 + static_cast<std::size_t>(sound[8] << 7 | sound[9]);
    const std::string frames = sound.substr(ownTag);
    struct Case {
        std::string bytes;
        int counted; // the frames, and each tag itself once
    } cases[] = {
        {frames, 0},
        {sound, 2},
        {MediaBombs::id3v2Tag(2, 7) + frames, 8},
        {MediaBombs::id3v2Tag(3, 7) + frames, 8},
        {MediaBombs::id3v2Tag(4, 7) + frames, 8},
        // The zeros stuffed after each 0xFF are not part of the frames: the last frame holds
        // two such bytes.
        {MediaBombs::id3v2Tag(3, 7, true) + frames, 9},
        {MediaBombs::id3v2Tag(2, 7, true) + frames, 9},
        // libavformat reads tag after tag, and so does the count.
        {MediaBombs::id3v2Tag(3, 3) + MediaBombs::id3v2Tag(4, 3) + sound, 10},
        {MediaBombs::id3v2Tag(3, 100000), Id3v2Frames::mostFrames + 1},
        {id3Tag(64) + frames, 2},
    };
    for (const Case& c : cases) {
        const auto read = [&c](std::uint64_t offset, unsigned char* into, std::size_t size) {
            if (offset >= c.bytes.size())
                return std::size_t{0};
            const std::size_t got = std::min<std::size_t>(size, c.bytes.size() - offset);
            std::memcpy(into, c.bytes.data() + offset, got);
            return got;
        };
        EXPECT_EQ(Id3v2Frames::count(read), c.counted) << c.bytes.size() << " bytes";
    }
}

TEST_F(LengthOfAFile, TagsOfMoreFramesThanAnyTaggerWritesRefuseTheFileAndTheRefusalIsKept) {
    // libavformat's reading of these takes a time that grows with the square of their count,
    // inside one call that no deadline stops.
    const std::string sound = DamagedMedia::fixtureBytes("tone.mp3");
    const std::string bomb = write("znaczniki.mp3", MediaBombs::id3v2Tag(3, 100000) + sound);
    const MediaLength::Description description = MediaLength::describe(bomb);
    EXPECT_EQ(description.seconds, MediaLength::unreadable);
    EXPECT_TRUE(description.refused);
    EXPECT_FALSE(description.guessed); // so it is kept, as unreadable
    EXPECT_TRUE(MediaLength::refused(bomb));
    EXPECT_EQ(MediaLength::embeddedPicture(bomb), "");
    EXPECT_EQ(AudioFormat::ofAudioFile(bomb), std::nullopt);

    // Known before any reading of its length: the player asks before mpv opens it.
    const std::string unread = write("znaczniki2.mp3", MediaBombs::id3v2Tag(4, 100000) + sound);
    EXPECT_TRUE(MediaLength::refused(unread));
    EXPECT_TRUE(MediaLength::describe(unread).refused);

    // Many frames, but as many as a tagger writes: read as before.
    const std::string tagged = write("opisany.mp3", MediaBombs::id3v2Tag(3, 300) + sound);
    EXPECT_FALSE(MediaLength::refused(tagged));
    const MediaLength::Description read = MediaLength::describe(tagged);
    EXPECT_EQ(read.seconds, 2);
    EXPECT_FALSE(read.refused);
}

TEST_F(LengthOfAFile, ACoverIsNeverDecodedToReadALengthOrTheSoundsFormat) {
    // A few hundred kilobytes that decode to 256 MB.
    constexpr int side = 8000;
    const std::string cover = MediaBombs::blankPng(side);
    const std::string path =
        write("okladka.flac",
              MediaBombs::flacWithCover(DamagedMedia::fixtureBytes("tone.flac"), cover, side));
    const long before = peakResidentKiB();
    const MediaLength::Description description = MediaLength::describe(path);
    EXPECT_EQ(description.seconds, 2);
    EXPECT_TRUE(description.tags.coverInside);
    EXPECT_EQ(AudioFormat::ofAudioFile(path), (AudioFormat{44100, 1}));
    EXPECT_EQ(MediaLength::embeddedPicture(path).size(), cover.size());
    EXPECT_LT(peakResidentKiB() - before, 100 * 1024) << "KiB more at the peak";
}

TEST_F(LengthOfAFile, APictureOfTensOfMegabytesIsHeldOnceAtMost) {
    const std::string picture = MediaBombs::paddedPng(60 << 20);
    const std::string path = write(
        "obraz.mp3", MediaBombs::mp3WithCover(DamagedMedia::fixtureBytes("tone.mp3"), picture));
    std::vector<unsigned char> room(1 << 20);
    // Each reading on its own, as the length reader, the gapless queue and the cover's reader
    // each make one, at different times.
    const std::function<void()> readings[] = {
        [&] {
            const MediaLength::Description read = MediaLength::describe(path);
            EXPECT_EQ(read.seconds, 2);
            EXPECT_TRUE(read.tags.coverInside); // though left unread
        },
        [&] {
            EXPECT_EQ(AudioFormat::ofAudioFile(path), (AudioFormat{44100, 1}));
        },
        // As the cover's reader asks: with room for a usual cover, and told the whole size.
        [&] {
            EXPECT_EQ(Okladka(path.c_str(), room.data(), static_cast<int>(room.size())),
                      static_cast<int>(picture.size()));
        },
    };
    for (const auto& reading : readings) {
        const ResidentGrowth growth;
        reading();
        EXPECT_LT(growth.mostKiB(), 100 * 1024) << "KiB more at the most";
    }
    EXPECT_EQ(std::string(room.begin(), room.begin() + 8), picture.substr(0, 8));
}
