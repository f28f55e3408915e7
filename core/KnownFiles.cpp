#include "KnownFiles.h"

#include "TagText.h"
#include "core/files/UserFolders.h"

#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS files("
    " path BLOB PRIMARY KEY, device INTEGER, inode INTEGER, size INTEGER, modified INTEGER,"
    " state INTEGER, seconds INTEGER, tags BLOB, resume INTEGER, seen INTEGER) WITHOUT ROWID";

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

sqlite3* openConnection(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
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
    return writer_ != nullptr;
}

void KnownFiles::open() {
    try {
        UserFolders::makeFoldersTo(path_);
    } catch (const std::exception&) {
        return;
    }
    if (!openWriter()) {
        setAside();
        if (!openWriter())
            return;
    }
    prune();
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

bool KnownFiles::openWriter() {
    writer_ = openConnection(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Damage shows here: a file that is no database, or one whose pages do not hold together.
    const bool sound =
        writer_ && run(writer_, "PRAGMA journal_mode=WAL") &&
        run(writer_, "PRAGMA synchronous=NORMAL") &&
        run(writer_, "PRAGMA auto_vacuum=INCREMENTAL") && run(writer_, schema) && [&] {
            Statement check(writer_, "PRAGMA quick_check");
            return check.ok() && sqlite3_step(*check) == SQLITE_ROW && check.blob(0) == "ok";
        }();
    if (!sound) {
        sqlite3_close(writer_);
        writer_ = nullptr;
    }
    return sound;
}

void KnownFiles::setAside() {
    const std::string aside = path_ + ".uszkodzony";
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
    sqlite3* reader = openConnection(path_, SQLITE_OPEN_READONLY);
    if (reader) {
        // Room for every row at once: growing the table places each row again.
        rows->reserve(static_cast<std::size_t>(
            std::max<std::int64_t>(single(reader, "SELECT count(*) FROM files"), 0)));
        Statement all(reader, "SELECT path, device, inode, size, modified, seen, state, seconds,"
                              " resume, tags FROM files");
        while (all.ok() && sqlite3_step(*all) == SQLITE_ROW) {
            const auto number = [&](int column) { return sqlite3_column_int64(*all, column); };
            rows->add({number(1), number(2), number(3), number(4), number(5),
                       static_cast<LengthState>(number(6)), number(7), number(8), all.bytes(0),
                       all.bytes(9)});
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
    Known known{row.state, row.seconds, FileTags::fromLines(row.tags), row.resumeMs};
    if (row.seen < today())
        remember(path, info, known); // seen again today: kept another maxAgeDays
    return known;
}

void KnownFiles::remember(const std::string& path, const struct stat& info, const Known& known) {
    if (!usable())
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
    if (!usable())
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
    if (!usable())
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

void KnownFiles::flush() {
    if (!usable())
        return;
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
        // A row of the same version keeps its place to resume from: what is written again is
        // what was read, and the day it was seen.
        Statement insert(writer_,
                         "INSERT INTO files(path, device, inode, size, modified, state, seconds,"
                         " tags, resume, seen) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                         " ON CONFLICT(path) DO UPDATE SET resume = CASE WHEN"
                         " files.device = excluded.device AND files.inode = excluded.inode AND"
                         " files.size = excluded.size AND files.modified = excluded.modified"
                         " THEN files.resume ELSE excluded.resume END,"
                         " device = excluded.device, inode = excluded.inode, size = excluded.size,"
                         " modified = excluded.modified, state = excluded.state,"
                         " seconds = excluded.seconds, tags = excluded.tags, seen = excluded.seen");
        for (const Row& row : rows) {
            sqlite3_reset(*insert);
            insert.text(1, row.path);
            insert.number(2, static_cast<std::int64_t>(row.info.st_dev));
            insert.number(3, static_cast<std::int64_t>(row.info.st_ino));
            insert.number(4, static_cast<std::int64_t>(row.info.st_size));
            insert.number(5, modifiedNs(row.info));
            insert.number(6, static_cast<std::int64_t>(row.known.state));
            insert.number(7, row.known.seconds);
            insert.text(8, row.known.heldTags.lines());
            insert.number(9, row.known.resumeMs);
            insert.number(10, today());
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

Player::ResumeMemory KnownFiles::resumeMemory(std::shared_ptr<KnownFiles> store) {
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
