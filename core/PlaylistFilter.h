#pragma once

#include <QObject>

#include <string>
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
    std::vector<int> matching(const std::vector<std::string>& words,
                              const std::vector<int>* among) const;
    // What the words find, from what earlier words found where that can tell.
    std::vector<int> found(const std::vector<std::string>& words) const;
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
    static constexpr std::size_t mostKept = 64;
    static constexpr std::size_t mostEntriesKept = 4'000'000;
};
