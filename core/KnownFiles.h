#pragma once

#include "KnownRows.h"
#include "LengthReader.h"
#include "Playlist.h"
#include "ResumeRule.h"
#include "core/formats/SavedState.h"

#include <sys/stat.h>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

// What the player read of files (length, tags, whether a cover is inside), kept on disk with what
// tells a file's version apart: device, inode, size and modification time. A later start, a
// playlist loaded again or a drop of files read before takes it from here instead of opening the
// files.
//
// It is a cache: an SQLite database in write-ahead-log mode, which a kill at any moment leaves
// readable (what was not yet written is read again next time). Each row carries a checksum of
// what it says; a row that fails it or makes no sense is passed over and its file read again.
// A damaged store, or one without the columns this version reads, is set aside and started anew,
// once, with the rows that can still be read of it; one locked by another program is left alone for
// the run, never taken for damaged; one in a folder where nothing can be written is read and not
// written; a link at its path, or at its log's, is never followed. One that cannot be opened at all
// leaves the player reading files as before. Bounded: files no list has named for maxAgeDays go
// when it opens, and when it has grown past its size limit the files unseen the longest go until it
// holds about half of that.
//
// Any thread. Lookups come from a snapshot of every row, read in one query when an intake's first
// lookup comes (or ahead of it: loadAhead) and let go when the intake is done (flush): a restored
// list of 100,000 files costs one scan, not 100,000 queries. What is learnt is written in batches
// on one connection under a lock.
class KnownFiles {
public:
    // The store at the path, made with its folders when missing, opened on first use (on the
    // thread that first uses it: opening checks the whole file). Never throws: a store that
    // cannot be used finds nothing and keeps nothing.
    explicit KnownFiles(std::string path, std::int64_t sizeLimit = defaultSizeLimit);
    ~KnownFiles(); // writes what waits
    KnownFiles(const KnownFiles&) = delete;
    KnownFiles& operator=(const KnownFiles&) = delete;

    // $XDG_CACHE_HOME/odtwarzacz/pliki.sqlite
    static std::string userStorePath();

    bool usable();

    // Opens the store and reads every row on a thread of its own, for an intake about to come
    // (a list restored at start), so that its first lookups find them read or nearly. Once.
    void loadAhead();
    // Lets go of the rows read for lookups: an intake is done, or one loaded ahead for did not
    // come. Never waits for a read.
    void letGoOfSnapshot();

    // What was read of a file; the tags as the file holds them (to be decoded).
    struct Known {
        LengthState state = LengthState::Known;
        std::int64_t seconds = 0;
        FileTags heldTags;
        std::int64_t resumeMs = 0; // where the user left it; 0: at its start

        bool operator==(const Known&) const = default;
    };
    // What is known of the file at the path while it is the version that was read.
    std::optional<Known> find(const std::string& path, const struct stat& info);
    // What was read of the file, with its version as it was before the read.
    void remember(const std::string& path, const struct stat& info, const Known& known);
    // Where the user left the file, kept with what was read of it (0: nowhere to resume).
    void rememberPosition(const std::string& path, std::int64_t resumeMs);
    // Where the user left the file while it is the version that was read; 0 otherwise. One
    // query of its own: asked as a long file starts, on the GUI thread.
    std::int64_t positionLeft(const std::string& path, const struct stat& info);
    // Writes what waits to be written.
    void flush();
    // Every place to resume from that the store holds, to be handed over to ResumePlaces, which
    // keeps them with the state. One query.
    std::vector<ResumePlace> placesLeft();

    // The playlist's read function through the store: a file whose version is known is not
    // opened; any other is read by `read` and remembered. A path with no regular file at it is
    // left to `read` and not remembered, nor is a guess (a read cut short).
    static LengthReader::Read readingThrough(std::shared_ptr<KnownFiles> store,
                                             LengthReader::Read read);

    // Places to resume from, kept in and found from the store's rows; the player keeps them in
    // ResumePlaces, and the store's are only read to be handed over there (placesLeft).
    static ResumeMemory resumeMemory(std::shared_ptr<KnownFiles> store);

    static constexpr int maxAgeDays = 90;
    static constexpr std::int64_t defaultSizeLimit = 64 << 20;
    // Writes wait for this many others, or for flush().
    static constexpr std::size_t batch = 512;

private:
    struct Row {
        std::string path;
        struct stat info;
        Known known;
    };

    enum class Opening {
        Sound,
        Damaged,  // set aside and made anew
        Unusable, // locked by another program, or not to be opened: left as it is
    };
    void open();
    Opening openWriter();
    // Whether what is learnt can be written (usable() also holds for a store only read).
    bool writable();
    void setAside();
    // Copies the sound rows that can still be read from the damaged store into the new one.
    void salvage(const std::string& damaged);
    static constexpr const char* asideSuffix = ".uszkodzony";
    void prune();
    using Snapshot = KnownRows;
    // The rows of the intake: read now when no one reads them yet, else as that read gives them.
    std::shared_ptr<const Snapshot> snapshot();
    std::shared_ptr<const Snapshot> readAllRows() const;
    void write(std::vector<Row> rows);

    std::string path_;
    std::int64_t sizeLimit_;
    std::once_flag opened_;
    std::mutex writeLock_;
    sqlite3* writer_ = nullptr;
    bool readOnly_ = false; // in a folder where nothing can be written: read, never written
    std::vector<Row> waiting_;
    std::mutex snapshotLock_;
    std::shared_future<std::shared_ptr<const Snapshot>> snapshot_; // none: not being read
    std::thread loader_;
};
