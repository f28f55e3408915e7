#pragma once

#include "engine/FileTags.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What is known of an entry's length.
enum class LengthState : std::uint8_t {
    Reading,    // asked for, not in yet
    Known,      // seconds holds it
    Unreadable, // the file is there but cannot be read as media
    Missing,    // no regular file at the path
};

// The playlist: full paths in the order the user arranged them, duplicates allowed, with what is
// known of each file's length, the count and the total.
//
// Each distinct path is kept once, with its length and how many entries name it, so that a file
// listed many times is read once and 100,000 entries of 10,000 files cost little. Entries are
// added through append() only; every change is announced by a signal, which the windows and the
// player follow.
class Playlist : public QObject {
    Q_OBJECT

public:
    struct File {
        LengthState state = LengthState::Reading;
        std::int64_t seconds = 0;
        std::string title; // from a playlist of another player, or typed by the user; may be empty
        int uses = 0;      // entries naming this file
        // What the file says of itself, read with its length, its texts readable (TagText);
        // null until read and for a file without tags. Shared: a file's tags never change in
        // place, a new reading replaces them.
        std::shared_ptr<const FileTags> tags;
        // The tags as the file holds them, kept where their 8-bit text was decoded (null when
        // all of it is UTF-8), so that another encoding the user chooses can read them again.
        std::shared_ptr<const FileTags> heldTags;
        // The texts find-as-you-type looks through, folded (SearchText::fold); kept up to date
        // with the title and the tags.
        std::string searchKey;
    };

    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // Throws std::out_of_range for any i outside 0 to size - 1, negative ones included.
    const std::string& at(int i) const;
    const File& file(int i) const;
    // Throw std::out_of_range on an empty list.
    const std::string& first() const { return at(0); }
    const std::string& last() const { return at(size() - 1); }
    std::vector<std::string> paths() const;

    // Seconds summed over the entries now in the list whose length is known.
    const std::int64_t& total() const { return total_; }
    // Entries whose length is still being read.
    int reading() const { return reading_; }

    // The one way in for new entries: appended at the end, their lengths still to be read.
    // Returns the position of the first one.
    int append(const std::vector<std::string>& paths);
    int append(const std::string& path) { return append(std::vector<std::string>{path}); }
    // Appends with titles, as playlists of other players give them. A title names only a file
    // no entry names yet: an entry already listed is never renamed by another's title.
    struct Incoming {
        std::string path;
        std::string title;
    };
    int append(const std::vector<Incoming>& entries);
    // Appends entries read one by one from the caller's own list, which is not copied first
    // (a playlist file of 100,000 entries): the path of the i-th, and its title (empty: none).
    using TextAt = std::function<const std::string&(std::size_t i)>;
    int append(std::size_t count, const TextAt& pathAt, const TextAt& titleAt);

    // Where each entry went in a change: the new position of the entry that stood at old
    // position i, or -1 for one removed.
    using Moves = std::vector<int>;

private:
    using FileMap = std::unordered_map<std::string, File>;
    // Elements of an unordered_map stay where they are when it grows, so entries point at them.
    using Entry = FileMap::value_type*;

public:
    // Entries removed, kept to be put back as they stood (an undo): where they stood, and their
    // files, each once. A file that no entry names any more is kept whole, taken out of the list
    // as it was, so that putting it back copies nothing and reads nothing again. Moved, never
    // copied.
    class Taken {
    public:
        std::size_t size() const { return positions_.size(); }
        const std::vector<int>& positions() const { return positions_; } // ascending

    private:
        friend class Playlist;
        struct TakenFile {
            Entry listed = nullptr; // while the removal runs
            std::string path;       // of a file still listed when its entries left
            FileMap::node_type node;
        };
        std::vector<int> positions_;
        std::vector<std::uint32_t> fileOf_; // for each position, its file in files_
        std::vector<TakenFile> files_;
    };

    // Removes the entries at these positions (any order; duplicates and strays ignored); what
    // puts them back goes to `taken` when one is given.
    Moves remove(std::vector<int> positions, Taken* taken = nullptr);
    // Moves the entries at these positions, keeping their order, to stand before the entry now
    // at `before` (size() for the end).
    Moves move(std::vector<int> positions, int before);
    Moves clear(Taken* taken = nullptr);

    // Puts removed entries back, each at its position in the list that results, the others
    // keeping their order around them; positions past the end put theirs at the end. A file
    // listed again meanwhile is taken as it is now; one whose length was still being read and
    // is no longer known is read again.
    Moves insert(Taken taken);
    // Puts the entries in a new order: order[i] is the old position of the entry that comes to
    // stand at i. Throws std::invalid_argument unless order holds each position once.
    Moves reorder(const std::vector<int>& order);

    // Lengths read in the background, by path, with the tags read in the same pass; paths no
    // longer listed are ignored.
    struct Length {
        std::string path;
        LengthState state;
        std::int64_t seconds;
        std::shared_ptr<const FileTags> tags = nullptr;
        std::shared_ptr<const FileTags> heldTags = nullptr;
        bool guessed = false; // the engine's reading was cut short: not to be kept
    };
    void setLengths(const std::vector<Length>& lengths);
    // Each file the list names, once, in no particular order.
    void
    forEachFile(const std::function<void(const std::string& path, const File& file)>& visit) const;
    // Files found gone from the disk since they were read: shown as missing from now on.
    void markMissing(const std::vector<std::string>& paths);
    // Files seen as missing that are there again: their lengths and tags are read anew.
    void readAgain(const std::vector<std::string>& paths);
    // Reads the tags held in 8-bit text again, as the decoder now reads them.
    void decodeTagsAgain(const std::function<FileTags(const FileTags&)>& decode);
    // The user's name for an entry's file in place of its file name.
    void setTitle(int i, const std::string& title);

    // Paths whose length no one has asked for yet; each is handed out once.
    std::vector<std::string> takeLengthRequests();

signals:
    void entriesInserted(int first, int count);
    // Anything but an append at the end: the rows are to be shown anew.
    void entriesReset();
    // The rows of these files changed (their length or title).
    void filesChanged();
    void totalChanged();
    void lengthsRequested();

private:
    // The file at the path, listed (its length to be read) when it is not yet.
    Entry listed(const std::string& path);
    // One more entry names the file, one fewer.
    void use(Entry entry);
    // True when no entry names the file any more and it may leave: it is not being read.
    bool release(Entry entry);
    // Where the entries at these positions stood and which files they name, for putting them
    // back.
    void takeNote(const std::vector<int>& positions, Taken& taken) const;

    FileMap files_;
    std::vector<Entry> entries_;
    std::vector<std::string> requests_;
    std::int64_t total_ = 0;
    int reading_ = 0;
};
