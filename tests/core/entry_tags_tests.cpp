// What the list knows of a file besides its length: the tags the engine read with it, decoded to
// readable text, kept per file, and the names an entry goes by wherever it shows.
#include "core/EntryText.h"
#include "core/LengthReader.h"
#include "core/PlayerCore.h"
#include "core/Playlist.h"
#include "core/TagText.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestCoreApplication.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

FileTags tagged(std::string title, std::string artist) {
    FileTags tags;
    tags.title = std::move(title);
    tags.artist = std::move(artist);
    return tags;
}

} // namespace

class EntryTags : public ::testing::Test {
protected:
    EntryTags() { RecordingEngine::reset(); }
    ~EntryTags() override { TagText::choose(TextEncoding::Encoding::Automatic); }

    TestCoreApplication application;
};

TEST_F(EntryTags, ComeWithTheLengthAndAreReadable) {
    RecordingEngine::setLength("/m/a.mp3", 61);
    // An ID3v1 tag written on Windows: Windows-1250 bytes, as the engine hands them over.
    RecordingEngine::setTags("/m/a.mp3", tagged("Wspania\xb3"
                                                "a \xa3\xf3"
                                                "d\x9f",
                                                "Zesp\xf3\xb3 \xaf\xf3\xb3w"));
    const Playlist::Length read = LengthReader::readWithEngine("/m/a.mp3");
    EXPECT_EQ(read.state, LengthState::Known);
    EXPECT_EQ(read.seconds, 61);
    ASSERT_TRUE(read.tags);
    EXPECT_EQ(read.tags->title, "Wspaniała Łódź");
    EXPECT_EQ(read.tags->artist, "Zespół Żółw");

    // An ID3v2 frame marked ISO-8859-1 holding Windows-1250: libavformat hands it over read as
    // Latin-1, and the engine says so. Beside it, a frame marked UTF-16 whose letters are all in
    // Latin-1 is what it says.
    FileTags v2Tags = tagged("Wspania\u00b3a \u00a3\u00f3d\u009f", "Señor Coconut");
    v2Tags.setLatin1Reading(&FileTags::title, true);
    RecordingEngine::setTags("/m/v2.mp3", v2Tags);
    const Playlist::Length v2 = LengthReader::readWithEngine("/m/v2.mp3");
    ASSERT_TRUE(v2.tags);
    EXPECT_EQ(v2.tags->title, "Wspaniała Łódź");
    EXPECT_EQ(v2.tags->artist, "Señor Coconut");
    ASSERT_TRUE(v2.heldTags); // for another encoding, should the user choose one
    EXPECT_EQ(*v2.heldTags, v2Tags);

    // No tags: nothing kept. Unreadable and missing files have none either.
    RecordingEngine::setLength("/m/b.mp3", 5);
    EXPECT_EQ(LengthReader::readWithEngine("/m/b.mp3").tags, nullptr);
    RecordingEngine::setLength("/m/c.mp3", -1);
    RecordingEngine::setTags("/m/c.mp3", tagged("T", "A"));
    EXPECT_EQ(LengthReader::readWithEngine("/m/c.mp3").state, LengthState::Unreadable);
    EXPECT_EQ(LengthReader::readWithEngine("/m/c.mp3").tags, nullptr);
}

// What the list, the main window's line and MPRIS show of a tag: no control characters, no
// byte-order mark, and no direction of writing that runs on past the tag's own text.
TEST_F(EntryTags, ReachTheWindowsWithoutWhatIsNoPartOfTheirText) {
    RecordingEngine::setLength("/m/a.mp3", 61);
    FileTags tags = tagged("\uFEFFTytu\u0142\x07\x1B[2J", "\u202Eevil\tband");
    tags.album = "Zwykły";
    RecordingEngine::setTags("/m/a.mp3", tags);
    const Playlist::Length read = LengthReader::readWithEngine("/m/a.mp3");
    ASSERT_TRUE(read.tags);
    EXPECT_EQ(read.tags->title, "Tytuł[2J");
    EXPECT_EQ(read.tags->artist, "\u202Eevil band\u202C");
    EXPECT_EQ(read.tags->album, "Zwykły");
}

TEST_F(EntryTags, AreKeptPerFileForEveryEntryNamingIt) {
    Playlist list;
    list.append(std::vector<std::string>{"/m/a.mp3", "/m/b.mp3", "/m/a.mp3"});
    list.setLengths({{"/m/a.mp3", LengthState::Known, 3,
                      std::make_shared<const FileTags>(tagged("Tytuł", "Ktoś"))},
                     {"/m/b.mp3", LengthState::Known, 4, nullptr}});
    ASSERT_TRUE(list.file(2).tags);
    EXPECT_EQ(list.file(0).tags, list.file(2).tags);
    EXPECT_EQ(list.file(2).tags->title, "Tytuł");
    EXPECT_EQ(list.file(1).tags, nullptr);
    EXPECT_EQ(list.total(), 10);
}

TEST_F(EntryTags, AnEncodingTheUserForcesReadsEveryHeldTagAgain) {
    PlayerCore core([](const std::string& path) { return LengthReader::readWithEngine(path); });
    // ISO 8859-2 bytes, which the detector reads right; Windows-1250 forced reads them wrong.
    RecordingEngine::setTags("/m/a.mp3", tagged("\xa3\xf3\x64\xbc", "Zesp\xf3\xb3"));
    RecordingEngine::setTags("/m/b.mp3", tagged("Plain", "UTF-8 \u0141\u00f3d\u017a"));
    core.playlist.append(std::vector<std::string>{"/m/a.mp3", "/m/b.mp3"});
    ASSERT_TRUE(EventLoop::runUntil([&] { return core.playlist.reading() == 0; }, 30s));
    EXPECT_EQ(core.playlist.file(0).tags->title, "Łódź");
    EXPECT_EQ(core.playlist.file(1).heldTags, nullptr);

    core.preferences.setTagEncoding(TextEncoding::Encoding::Windows1250);
    EXPECT_EQ(TagText::chosenEncoding(), TextEncoding::Encoding::Windows1250);
    EXPECT_EQ(core.playlist.file(0).tags->title, "ŁódĽ");
    EXPECT_EQ(core.playlist.file(0).tags->artist, "Zespół");
    EXPECT_EQ(core.playlist.file(1).tags->artist, "UTF-8 Łódź"); // UTF-8 stays as it is
    core.preferences.setTagEncoding(TextEncoding::Encoding::Automatic);
    EXPECT_EQ(core.playlist.file(0).tags->title, "Łódź");
}

TEST(EntryNames, FollowWhatTheFileAndTheListSay) {
    const std::string path = "/muzyka/utwór.mp3";
    struct Case {
        const char* what;
        std::string listTitle;
        std::shared_ptr<const FileTags> tags;
        std::string name, playing, title;
    };
    const auto tags = [](std::string title, std::string artist) {
        return std::make_shared<const FileTags>(tagged(std::move(title), std::move(artist)));
    };
    const Case cases[] = {
        {"nothing known", "", nullptr, "utwór.mp3", "utwór.mp3", "utwór.mp3"},
        {"a title from a playlist", "Z listy", nullptr, "Z listy", "Z listy", "Z listy"},
        {"title and artist", "", tags("Łódź", "Zespół"), "utwór.mp3", "Zespół – Łódź", "Łódź"},
        {"a title alone", "", tags("Łódź", ""), "utwór.mp3", "Łódź", "Łódź"},
        {"an artist alone", "", tags("", "Zespół"), "utwór.mp3", "utwór.mp3", "utwór.mp3"},
        {"both, and a list title", "Z listy", tags("Łódź", "Zespół"), "Z listy", "Zespół – Łódź",
         "Łódź"},
    };
    for (const Case& c : cases) {
        Playlist::File file;
        file.title = c.listTitle;
        file.tags = c.tags;
        EXPECT_EQ(EntryText::name(file, path), c.name) << c.what;
        EXPECT_EQ(EntryText::playing(file, path), c.playing) << c.what;
        EXPECT_EQ(EntryText::title(file, path), c.title) << c.what;
    }
}
