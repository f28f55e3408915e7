#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Playlist;

// Find as you type: the entries whose name, file name, title, artist or album hold every word
// the user typed, whatever the letter case and the diacritics ("lodz" finds "Łódź"), in the
// list's order. A view only: Next, Previous and the random pick still walk the whole list.
//
// Each file's texts are folded once, when they change (Playlist::File::searchKey), so a keystroke
// only looks through 100,000 keys; and as the user types on, only through the entries the last
// words found. What earlier words found is kept until the list changes, so that taking letters
// back looks through nothing, and typing others only through what the shorter words found.
class PlaylistFilter : public QObject {
    Q_OBJECT

public:
    explicit PlaylistFilter(const Playlist& playlist);

    // What the user typed; blank text shows every entry.
    void setQuery(const std::string& query);
    const std::string& query() const { return query_; }
    // Whether some entries may be hidden.
    bool active() const { return !words_.empty(); }

    // The rows shown: every entry while inactive, else those that match.
    int count() const;
    // The entry shown in a row, -1 for a row outside 0 to count - 1.
    int entryAt(int row) const;
    // The row showing an entry, -1 for an entry not shown.
    int rowOf(int entry) const;
    // Whether the keys are all gathered and searches read them as one text.
    bool keysGathered() const { return keysGathered_; }

signals:
    // Other rows are shown, or the same rows for other entries.
    void rowsReset();
    // Rows added after the last one, for entries appended to the list.
    void rowsAppended(int first, int count);
    // The rows are the same; what they show of their entries may have changed.
    void rowsChanged();

private:
    void appended(int first, int count);
    void filesChanged();
    void listChanged();
    // The entries among these (all of the list when null) that hold every word.
    std::vector<int> matching(const std::vector<std::string>& words, const std::vector<int>* among);
    // Every entry holding the words, looked for through all the keys as one text.
    std::vector<int> matchingAll(const std::vector<std::string>& words);
    // What the words find, from what earlier words found where that can tell.
    std::vector<int> found(const std::vector<std::string>& words);
    // Gathers the next slice of the keys; once all are in, searches use them.
    void gatherSomeKeys();
    std::string_view keyOf(int entry) const;
    void keep(const std::vector<std::string>& words, const std::vector<int>& entries);

    const Playlist& playlist_;
    std::string query_;
    std::vector<std::string> words_;
    std::vector<int> shown_; // ascending; while active
    // What earlier words found in the list as it is, the latest last.
    struct Found {
        std::vector<std::string> words;
        std::vector<int> entries;
    };
    std::vector<Found> earlier_;
    // Every entry's key, in the list's order, each ended by a NUL: searched as one text, a
    // keystroke reads memory in order rather than file by file. Gathered while a filter is in
    // use, a slice at a time between the window's events, after each change to the list; until
    // they are all in, searches look at the files' own keys.
    std::string keys_;
    std::vector<std::uint32_t> keyStarts_; // each entry's, and the end once all are in
    bool keysGathered_ = false;
    QTimer gathering_;
    static constexpr int keysASlice = 20000;
    static constexpr std::size_t mostKept = 64;
    static constexpr std::size_t mostEntriesKept = 4'000'000;
};
