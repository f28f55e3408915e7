#include "KnownFiles.h"

#include "TagText.h"
#include "files/UserFolders.h"

#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS files("
    " path BLOB PRIMARY KEY, device INTEGER, inode INTEGER, size INTEGER, modified INTEGER,"
    " state INTEGER, seconds INTEGER, tags BLOB, resume INTEGER, seen INTEGER, checksum INTEGER)"
    " WITHOUT ROWID";

// Every column the store reads: a store without one of them (an older or a damaged one) is made
// anew.
constexpr const char* everyColumn = "SELECT path, device, inode, size, modified, seen, state,"
                                    " seconds, resume, tags, checksum FROM files";

std::int64_t today() {
    return static_cast<std::int64_t>(std::time(nullptr) / 86400);
}

std::int64_t modifiedNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t single(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// A prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return statement_ != nullptr; }
    sqlite3_stmt* operator*() const { return statement_; }
    void text(int at, const std::string& bytes) {
        sqlite3_bind_blob(statement_, at, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    }
    void number(int at, std::int64_t value) { sqlite3_bind_int64(statement_, at, value); }
    std::string blob(int column) const { return std::string(bytes(column)); }
    // Valid until the next step.
    std::string_view bytes(int column) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string_view(bytes, static_cast<std::size_t>(
                                                   sqlite3_column_bytes(statement_, column)))
                     : std::string_view();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Whether a link, or anything but a regular file, stands at the path: SQLite would open whatever
// a link there names, another user's file included.
bool notOurFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The store's path as an SQLite URI that opens it read-only and without locks: for a store in a
// folder where nothing can be written, not even the files of its write-ahead log.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// The row a statement of everyColumn stands on, when it passes its check (KnownRows::sound); its
// texts are valid until the next step.
std::optional<KnownRows::Row> soundRow(const Statement& all) {
    const auto number = [&](int column) { return sqlite3_column_int64(*all, column); };
    const std::int64_t state = number(6);
    const KnownRows::Row row{number(1),   number(2), number(3),
                             number(4),   number(5), static_cast<LengthState>(state & 0xff),
                             number(7),   number(8), all.bytes(0),
                             all.bytes(9)};
    if (state < 0 || state > 0xff || !KnownRows::sound(row, static_cast<std::uint64_t>(number(10))))
        return std::nullopt;
    return row;
}

sqlite3* openConnection(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // A writer holds its lock for a batch at most; a reader waits that long rather than fail.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

} // namespace

KnownFiles::KnownFiles(std::string path, std::int64_t sizeLimit)
    : path_(std::move(path)), sizeLimit_(sizeLimit) {}

bool KnownFiles::usable() {
    std::call_once(opened_, [this] { open(); });
    return writer_ != nullptr || readOnly_;
}

bool KnownFiles::writable() {
    return usable() && writer_ != nullptr;
}

void KnownFiles::open() {
    try {
        UserFolders::makeFoldersTo(path_);
    } catch (const std::exception&) {
        return;
    }
    const std::string folder = path_.substr(0, path_.rfind('/') + 1);
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0 ||
        (::access(path_.c_str(), F_OK) == 0 && ::access(path_.c_str(), W_OK) != 0)) {
        // Nothing can be written here: what is kept is still read, and nothing is learnt.
        readOnly_ = !notOurFile(path_) && ::access(path_.c_str(), R_OK) == 0;
        return;
    }
    if (notOurFile(path_) || notOurFile(path_ + "-wal") || notOurFile(path_ + "-shm"))
        setAside();
    Opening opening = openWriter();
    if (opening == Opening::Damaged) { // made anew, once, with what can still be read of it
        setAside();
        opening = openWriter();
        if (opening == Opening::Sound)
            salvage(path_ + asideSuffix);
    }
    if (opening == Opening::Sound)
        prune();
}

void KnownFiles::salvage(const std::string& damaged) {
    sqlite3* old = openConnection(immutableUri(damaged), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!old)
        return;
    {
        Statement all(old, everyColumn);
        Statement insert(writer_, "INSERT OR IGNORE INTO files(path, device, inode, size,"
                                  " modified, seen, state, seconds, resume, tags, checksum)"
                                  " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        run(writer_, "BEGIN");
        // Row by row, up to the first that cannot be read: a damaged page ends the reading, not
        // what was read before it. Each row is checked as any row read back.
        while (all.ok() && insert.ok() && sqlite3_step(*all) == SQLITE_ROW) {
            if (!soundRow(all))
                continue;
            sqlite3_reset(*insert);
            for (int column = 0; column < 11; ++column)
                sqlite3_bind_value(*insert, column + 1, sqlite3_column_value(*all, column));
            sqlite3_step(*insert);
        }
        run(writer_, "COMMIT");
    }
    sqlite3_close(old);
}

KnownFiles::~KnownFiles() {
    if (loader_.joinable())
        loader_.join();
    if (writer_)
        flush();
    sqlite3_close(writer_);
}

std::string KnownFiles::userStorePath() {
    return UserFolders::playerCache() + "/pliki.sqlite";
}

KnownFiles::Opening KnownFiles::openWriter() {
    writer_ = openConnection(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Damage shows here: a file that is no database, one whose pages do not hold together, or a
    // table without the columns this version reads. A lock another program holds is no damage:
    // the store is left as it is, unused for this run.
    Opening opening = writer_ ? Opening::Sound : Opening::Unusable;
    const auto step = [&](const char* sql) {
        if (opening != Opening::Sound)
            return;
        const int result = sqlite3_exec(writer_, sql, nullptr, nullptr, nullptr);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
            opening = Opening::Unusable;
        else if (result != SQLITE_OK)
            opening = Opening::Damaged;
    };
    step("PRAGMA journal_mode=WAL");
    step("PRAGMA synchronous=NORMAL");
    step("PRAGMA auto_vacuum=INCREMENTAL");
    step(schema);
    if (opening == Opening::Sound) {
        Statement check(writer_, "PRAGMA quick_check");
        const int result = check.ok() ? sqlite3_step(*check) : sqlite3_errcode(writer_);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
            opening = Opening::Unusable;
        else if (result != SQLITE_ROW || check.blob(0) != "ok" ||
                 !Statement(writer_, everyColumn).ok())
            opening = Opening::Damaged;
    }
    if (opening != Opening::Sound) {
        sqlite3_close(writer_);
        writer_ = nullptr;
    }
    return opening;
}

void KnownFiles::setAside() {
    const std::string aside = path_ + asideSuffix;
    std::rename(path_.c_str(), aside.c_str());
    std::remove((path_ + "-wal").c_str());
    std::remove((path_ + "-shm").c_str());
}

void KnownFiles::prune() {
    Statement old(writer_, "DELETE FROM files WHERE seen < ?");
    old.number(1, today() - maxAgeDays);
    sqlite3_step(*old);
    const std::int64_t pages = single(writer_, "PRAGMA page_count");
    const std::int64_t pageSize = single(writer_, "PRAGMA page_size");
    if (pages * pageSize <= sizeLimit_)
        return;
    // Keep the half seen most lately.
    const std::int64_t rows = single(writer_, "SELECT count(*) FROM files");
    Statement unseen(writer_, "DELETE FROM files WHERE path IN "
                              "(SELECT path FROM files ORDER BY seen LIMIT ?)");
    unseen.number(1, rows - rows * sizeLimit_ / 2 / (pages * pageSize));
    sqlite3_step(*unseen);
    // Rows taken from all over the tree leave its pages half full: only a rewrite gives the
    // room back. Seldom: it takes the store to have doubled since.
    run(writer_, "VACUUM");
    run(writer_, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void KnownFiles::loadAhead() {
    std::lock_guard lock(snapshotLock_);
    if (snapshot_.valid() || loader_.joinable())
        return;
    std::promise<std::shared_ptr<const Snapshot>> rows;
    snapshot_ = rows.get_future().share();
    loader_ = std::thread([this, rows = std::move(rows)]() mutable {
        LengthReader::yieldToTheWindow();
        rows.set_value(usable() ? readAllRows() : std::make_shared<const Snapshot>());
    });
    pthread_setname_np(loader_.native_handle(), "known files");
}

std::shared_ptr<const KnownFiles::Snapshot> KnownFiles::snapshot() {
    std::optional<std::promise<std::shared_ptr<const Snapshot>>> reading;
    std::shared_future<std::shared_ptr<const Snapshot>> rows;
    {
        std::lock_guard lock(snapshotLock_);
        if (!snapshot_.valid()) {
            reading.emplace();
            snapshot_ = reading->get_future().share();
        }
        rows = snapshot_;
    }
    // Read without the lock, so that letting go of it never waits for a read.
    if (reading)
        reading->set_value(readAllRows());
    return rows.get();
}

std::shared_ptr<const KnownFiles::Snapshot> KnownFiles::readAllRows() const {
    auto rows = std::make_shared<Snapshot>();
    sqlite3* reader =
        readOnly_ ? openConnection(immutableUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                  : openConnection(path_, SQLITE_OPEN_READONLY);
    if (reader) {
        // Room for every row at once: growing the table places each row again.
        rows->reserve(static_cast<std::size_t>(
            std::max<std::int64_t>(single(reader, "SELECT count(*) FROM files"), 0)));
        Statement all(reader, everyColumn);
        while (all.ok() && sqlite3_step(*all) == SQLITE_ROW) {
            // A row that fails its checksum or makes no sense is as none: its file is read
            // again, and the row written anew.
            if (const std::optional<KnownRows::Row> row = soundRow(all))
                rows->add(*row);
        }
    }
    sqlite3_close(reader);
    return rows;
}

void KnownFiles::letGoOfSnapshot() {
    std::lock_guard lock(snapshotLock_);
    snapshot_ = {};
}

std::optional<KnownFiles::Known> KnownFiles::find(const std::string& path,
                                                  const struct stat& info) {
    if (!usable())
        return std::nullopt;
    const std::shared_ptr<const Snapshot> rows = snapshot();
    const KnownRows::Row* found = rows->find(path);
    if (!found)
        return std::nullopt;
    const KnownRows::Row& row = *found;
    if (row.device != static_cast<std::int64_t>(info.st_dev) ||
        row.inode != static_cast<std::int64_t>(info.st_ino) ||
        row.size != static_cast<std::int64_t>(info.st_size) || row.modified != modifiedNs(info))
        return std::nullopt;
    // A file found unreadable is tried again another day: what failed may have been the
    // engine's, not the file's.
    if (row.state == LengthState::Unreadable && row.seen < today())
        return std::nullopt;
    Known known{row.state, row.seconds, FileTags::fromLines(row.tags), row.resumeMs};
    if (row.seen < today())
        remember(path, info, known); // seen again today: kept another maxAgeDays
    return known;
}

void KnownFiles::remember(const std::string& path, const struct stat& info, const Known& known) {
    if (!writable())
        return;
    std::vector<Row> rows;
    {
        std::lock_guard lock(writeLock_);
        waiting_.push_back({path, info, known});
        if (waiting_.size() < batch)
            return;
        rows.swap(waiting_);
    }
    write(std::move(rows));
}

void KnownFiles::rememberPosition(const std::string& path, std::int64_t resumeMs) {
    if (!writable())
        return;
    flush();
    std::lock_guard lock(writeLock_);
    Statement update(writer_, "UPDATE files SET resume = ? WHERE path = ?");
    update.number(1, resumeMs);
    update.text(2, path);
    sqlite3_step(*update);
    letGoOfSnapshot(); // the next lookup reads the place back
}

std::int64_t KnownFiles::positionLeft(const std::string& path, const struct stat& info) {
    if (!writable())
        return 0;
    std::lock_guard lock(writeLock_);
    Statement query(writer_, "SELECT resume FROM files WHERE path = ? AND device = ? AND "
                             "inode = ? AND size = ? AND modified = ?");
    query.text(1, path);
    query.number(2, static_cast<std::int64_t>(info.st_dev));
    query.number(3, static_cast<std::int64_t>(info.st_ino));
    query.number(4, static_cast<std::int64_t>(info.st_size));
    query.number(5, modifiedNs(info));
    return query.ok() && sqlite3_step(*query) == SQLITE_ROW ? sqlite3_column_int64(*query, 0) : 0;
}

std::vector<ResumePlace> KnownFiles::placesLeft() {
    std::vector<ResumePlace> places;
    if (!writable())
        return places;
    std::lock_guard lock(writeLock_);
    Statement query(writer_, "SELECT path, device, inode, size, modified, resume FROM files"
                             " WHERE resume > 0 ORDER BY seen");
    while (query.ok() && sqlite3_step(*query) == SQLITE_ROW) {
        const auto number = [&](int column) { return sqlite3_column_int64(*query, column); };
        places.push_back({query.blob(0), number(1), number(2), number(3), number(4), number(5)});
    }
    return places;
}

void KnownFiles::flush() {
    if (!writable()) {
        letGoOfSnapshot();
        return;
    }
    std::vector<Row> rows;
    {
        std::lock_guard lock(writeLock_);
        rows.swap(waiting_);
    }
    if (!rows.empty())
        write(std::move(rows));
    letGoOfSnapshot(); // an intake is done: the memory goes, the next one reads afresh
}

void KnownFiles::write(std::vector<Row> rows) {
    std::lock_guard lock(writeLock_);
    run(writer_, "BEGIN");
    {
        // A row of the same version keeps its place to resume from, when that lies within the
        // file: what is written again is what was read, and the day it was seen.
        Statement insert(writer_,
                         "INSERT INTO files(path, device, inode, size, modified, state, seconds,"
                         " tags, resume, seen, checksum) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                         " ON CONFLICT(path) DO UPDATE SET resume = CASE WHEN"
                         " files.device = excluded.device AND files.inode = excluded.inode AND"
                         " files.size = excluded.size AND files.modified = excluded.modified"
                         " AND files.resume BETWEEN 0 AND excluded.seconds * 1000"
                         " THEN files.resume ELSE excluded.resume END,"
                         " device = excluded.device, inode = excluded.inode, size = excluded.size,"
                         " modified = excluded.modified, state = excluded.state,"
                         " seconds = excluded.seconds, tags = excluded.tags, seen = excluded.seen,"
                         " checksum = excluded.checksum");
        for (const Row& row : rows) {
            sqlite3_reset(*insert);
            insert.text(1, row.path);
            const std::string tags = row.known.heldTags.lines();
            const KnownRows::Row kept{static_cast<std::int64_t>(row.info.st_dev),
                                      static_cast<std::int64_t>(row.info.st_ino),
                                      static_cast<std::int64_t>(row.info.st_size),
                                      modifiedNs(row.info),
                                      today(),
                                      row.known.state,
                                      row.known.seconds,
                                      row.known.resumeMs,
                                      row.path,
                                      tags};
            insert.number(2, kept.device);
            insert.number(3, kept.inode);
            insert.number(4, kept.size);
            insert.number(5, kept.modified);
            insert.number(6, static_cast<std::int64_t>(kept.state));
            insert.number(7, kept.seconds);
            insert.text(8, tags);
            insert.number(9, kept.resumeMs);
            insert.number(10, kept.seen);
            insert.number(11, static_cast<std::int64_t>(KnownRows::checksum(kept)));
            sqlite3_step(*insert);
        }
    }
    run(writer_, "COMMIT");
}

LengthReader::Read KnownFiles::readingThrough(std::shared_ptr<KnownFiles> store,
                                              LengthReader::Read read) {
    return [store = std::move(store), read = std::move(read)](const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return read(path); // no file to know: the engine says what it is
        if (std::optional<Known> known = store->find(path, info)) {
            if (known->heldTags.empty())
                return Playlist::Length{path, known->state, known->seconds};
            // Moved, not copied: a restored list takes 100,000 of them.
            FileTags tags = TagText::readable(known->heldTags);
            const bool decoded = tags != known->heldTags;
            return Playlist::Length{
                path, known->state, known->seconds,
                std::make_shared<const FileTags>(std::move(tags)),
                decoded ? std::make_shared<const FileTags>(std::move(known->heldTags)) : nullptr};
        }
        Playlist::Length length = read(path);
        if (length.state != LengthState::Missing && !length.guessed) {
            const std::shared_ptr<const FileTags>& held =
                length.heldTags ? length.heldTags : length.tags;
            store->remember(path, info,
                            {length.state, length.seconds, held ? *held : FileTags{}, 0});
        }
        return length;
    };
}

ResumeMemory KnownFiles::resumeMemory(std::shared_ptr<KnownFiles> store) {
    return {[store](const std::string& path) -> std::int64_t {
                struct stat info {};
                if (::stat(path.c_str(), &info) != 0)
                    return 0;
                return store->positionLeft(path, info);
            },
            [store](const std::string& path, std::int64_t positionMs) {
                store->rememberPosition(path, positionMs);
            }};
}
