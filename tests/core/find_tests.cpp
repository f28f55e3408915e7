// Find as you type: texts folded so that case and Polish letters make no difference, every word
// looked for in the name, file name, title, artist and album, and the filter's rows following the
// list while the user types on.
#include "core/Playlist.h"
#include "core/PlaylistFilter.h"
#include "core/SearchText.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TestCoreApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Entries = std::vector<int>;

TEST(SearchText, FoldsLetterCaseAndDiacritics) {
    const std::pair<std::string, std::string> cases[] = {
        {"Łódź", "lodz"},
        {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zazolc gesla jazn"},
        {"zażółć gęślą jaźń", "zazolc gesla jazn"},
        {"Straße", "strasse"},
        {"Ørsted Ærø", "orsted aero"},
        {"Crème Brûlée, Ångström", "creme brulee, angstrom"},
        {"Dvořák Čech", "dvorak cech"},
        {"ДОМ Дом", "дом дом"}, // other scripts: only the case
        {"\xA3\xF3"
         "dz",
         "\xA3\xF3"
         "dz"}, // not UTF-8: the bytes as they are
        {"", ""},
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(SearchText::fold(text), folded) << text;
}

TEST(SearchText, SplitsWhatWasTypedIntoFoldedWords) {
    EXPECT_EQ(SearchText::words("  Łódź\tNOCĄ  "), (Strings{"lodz", "noca"}));
    EXPECT_TRUE(SearchText::words(" \t ").empty());
}

// The files of the tables below, as the list holds them.
struct Listed {
    std::string path;
    std::string title; // the user's name for it
    FileTags tags;
};

std::vector<Listed> listedFiles() {
    FileTags kult;
    kult.title = "Zażółć gęślą jaźń";
    kult.artist = "Kult";
    kult.album = "Spokojnie";
    kult.genre = "Rock"; // not looked through
    FileTags maryla;
    maryla.title = "Kolorowe jarmarki";
    maryla.artist = "Maryla Rodowicz";
    maryla.album = "Wielka Księga";
    FileTags other;
    other.title = "Inny";
    return {
        {"/muzyka/Łódź nocą.mp3", "", {}},
        {"/muzyka/01.mp3", "", kult},
        {"/muzyka/track2.flac", "", maryla},
        {"/muzyka/x.mp3", "Mój tytuł", other},
    };
}

void fill(Playlist& playlist, const std::vector<Listed>& files) {
    std::vector<Playlist::Incoming> incoming;
    for (const Listed& file : files)
        incoming.push_back({file.path, file.title});
    playlist.append(incoming);
    std::vector<Playlist::Length> lengths;
    for (const Listed& file : files)
        lengths.push_back({file.path, LengthState::Known, 60,
                           file.tags.empty() ? nullptr : std::make_shared<FileTags>(file.tags)});
    playlist.setLengths(lengths);
}

Entries shown(const PlaylistFilter& filter) {
    Entries entries;
    for (int row = 0; row < filter.count(); ++row)
        entries.push_back(filter.entryAt(row));
    return entries;
}

TEST(PlaylistFilter, ShowsTheEntriesHoldingEveryWordInANameTitleArtistOrAlbum) {
    Playlist playlist;
    fill(playlist, listedFiles());
    PlaylistFilter filter(playlist);
    const std::pair<std::string, Entries> cases[] = {
        {"lodz", {0}},
        {"ŁÓDŹ", {0}},
        {"łodz noca", {0}},
        {"Noca Łódź", {0}}, // in any order
        {"kult", {1}},
        {"gesla kult", {1}},    // title and artist
        {"spokojnie", {1}},     // album
        {"gesla rodowicz", {}}, // each word in another file
        {"maryla\tjarmarki", {2}},
        {"ksiega", {2}},
        {"01.mp3", {1}}, // the file name
        {"flac", {2}},
        {"muzyka", {}}, // the folder is not looked through
        {"rock", {}},   // nor the genre
        {"moj", {3}},   // the user's name
        {"x.mp3", {3}}, // and still the file name under it
        {"inny", {3}},
        {"la", {1, 2}},
        {"zzz", {}},
        {"", {0, 1, 2, 3}},
        {"   ", {0, 1, 2, 3}},
    };
    for (const auto& [query, entries] : cases) {
        filter.setQuery(query);
        EXPECT_EQ(shown(filter), entries) << query;
        EXPECT_EQ(filter.active(), !SearchText::words(query).empty()) << query;
    }
}

TEST(PlaylistFilter, TypingOnAndBackShowsWhatAFreshSearchWould) {
    Playlist playlist;
    fill(playlist, listedFiles());
    PlaylistFilter typing(playlist);
    const Strings keystrokes = {"k",    "ko",    "kol",  "ko",     "ko ", "ko j", "ko ja",
                                "ko j", "ko ",   "ko",   "k",      "",    "l",    "la",
                                "la k", "la ku", "la k", "la kul", "a",   "",     "moj"};
    const auto typeAndCompare = [&](const Strings& queries) {
        for (const std::string& query : queries) {
            typing.setQuery(query);
            PlaylistFilter fresh(playlist);
            fresh.setQuery(query);
            EXPECT_EQ(shown(typing), shown(fresh)) << "\"" << query << "\"";
        }
    };
    typeAndCompare(keystrokes);
    // What was found before the list changed is no guide after it.
    typeAndCompare({"k", "ko", "kol"});
    playlist.remove({2});
    typeAndCompare({"ko", "k", "ko", "kol"});
    playlist.setTitle(0, "Kolęda");
    typeAndCompare({"ko", "kol", "k", "kole"});
    playlist.append(Strings{"/n/kolo.mp3"});
    typeAndCompare({"kol", "ko", "kolo"});
}

// Once the filter is in use, the keys are gathered as one text between events, and searched as
// such: what that finds is what each file's own key gives.
TEST(PlaylistFilter, KeysGatheredAsOneTextFindTheSame) {
    TestCoreApplication application;
    Playlist playlist;
    fill(playlist, listedFiles());
    Strings paths;
    for (int i = 0; i < 50000; ++i) // more than one slice
        paths.push_back("/n/" + std::to_string(i % 97) + (i % 3 ? " kolo.mp3" : " lato.mp3"));
    playlist.append(paths);
    PlaylistFilter gathered(playlist);
    gathered.setQuery("k");
    EXPECT_FALSE(gathered.keysGathered());
    ASSERT_TRUE(
        EventLoop::runUntil([&] { return gathered.keysGathered(); }, std::chrono::seconds(30)));
    for (const std::string query :
         {"kol", "", "lato", "9 lato", "lodz", "ko la", "1", "zzz", "la"}) {
        gathered.setQuery(query);
        ASSERT_TRUE(query.empty() || gathered.keysGathered());
        PlaylistFilter fresh(playlist);
        fresh.setQuery(query);
        EXPECT_EQ(shown(gathered), shown(fresh)) << query;
    }
    // A change to the list sets the gathered keys aside until they are gathered anew.
    playlist.setTitle(0, "Zupełnie inna");
    EXPECT_FALSE(gathered.keysGathered());
    gathered.setQuery("zupelnie");
    EXPECT_EQ(shown(gathered), (Entries{0}));
    ASSERT_TRUE(
        EventLoop::runUntil([&] { return gathered.keysGathered(); }, std::chrono::seconds(30)));
    gathered.setQuery("zupelnie inna");
    EXPECT_EQ(shown(gathered), (Entries{0}));
}

TEST(PlaylistFilter, RowsFollowTheListWhileFiltering) {
    Playlist playlist;
    fill(playlist, listedFiles());
    PlaylistFilter filter(playlist);
    filter.setQuery("mp3");
    ASSERT_EQ(shown(filter), (Entries{0, 1, 3}));
    std::vector<std::pair<int, int>> appended;
    int resets = 0;
    QObject::connect(&filter, &PlaylistFilter::rowsAppended,
                     [&](int first, int count) { appended.emplace_back(first, count); });
    QObject::connect(&filter, &PlaylistFilter::rowsReset, [&] { ++resets; });

    // Appended: only those that match, as rows after the last.
    playlist.append(Strings{"/n/a.flac", "/n/b.mp3", "/n/c.mp3"});
    EXPECT_EQ(shown(filter), (Entries{0, 1, 3, 5, 6}));
    EXPECT_EQ(appended, (std::vector<std::pair<int, int>>{{3, 2}}));
    playlist.append(Strings{"/n/d.flac"});
    EXPECT_EQ(appended.size(), 1u); // nothing shown, nothing told

    // Rows and entries map both ways; an entry hidden has no row.
    EXPECT_EQ(filter.rowOf(5), 3);
    EXPECT_EQ(filter.rowOf(2), -1);
    EXPECT_EQ(filter.rowOf(99), -1);
    EXPECT_EQ(filter.entryAt(4), 6);
    EXPECT_EQ(filter.entryAt(5), -1);
    EXPECT_EQ(filter.entryAt(-1), -1);

    // Removed: the rows are worked out anew.
    playlist.remove({0, 4});
    EXPECT_EQ(shown(filter), (Entries{0, 2, 3, 4}));
    EXPECT_EQ(resets, 1);

    // A title read later can make an entry match.
    filter.setQuery("wiosna");
    EXPECT_TRUE(shown(filter).empty());
    FileTags spring;
    spring.title = "Wiosna";
    playlist.setLengths(
        {{"/n/d.flac", LengthState::Known, 5, std::make_shared<const FileTags>(spring)}});
    EXPECT_EQ(shown(filter), (Entries{5}));
    // And so can the name the user gives it.
    playlist.setTitle(0, "Wiosna w Łodzi");
    EXPECT_EQ(shown(filter), (Entries{0, 5}));
}

TEST(PlaylistFilter, WithoutWordsEveryEntryIsARow) {
    Playlist playlist;
    PlaylistFilter filter(playlist);
    std::vector<std::pair<int, int>> appended;
    QObject::connect(&filter, &PlaylistFilter::rowsAppended,
                     [&](int first, int count) { appended.emplace_back(first, count); });
    playlist.append(Strings{"/a.mp3", "/b.mp3"});
    playlist.append(Strings{"/c.mp3"});
    EXPECT_FALSE(filter.active());
    EXPECT_EQ(filter.count(), 3);
    EXPECT_EQ(filter.rowOf(2), 2);
    EXPECT_EQ(appended, (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}}));
}

} // namespace
