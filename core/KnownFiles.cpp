#include "KnownFiles.h"

#include "TagText.h"
#include "core/files/UserFolders.h"

#include <sqlite3.h>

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
    std::string blob(int column) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes
                   ? std::string(bytes,
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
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
    if (writer_)
        flush();
    for (const Reader& reader : idleReaders_) {
        sqlite3_finalize(reader.query);
        sqlite3_close(reader.db);
    }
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

std::optional<KnownFiles::Reader> KnownFiles::takeReader() {
    {
        std::lock_guard lock(readersLock_);
        if (!idleReaders_.empty()) {
            const Reader reader = idleReaders_.back();
            idleReaders_.pop_back();
            return reader;
        }
    }
    Reader reader;
    reader.db = openConnection(path_, SQLITE_OPEN_READONLY);
    if (!reader.db || sqlite3_prepare_v3(
                          reader.db,
                          "SELECT state, seconds, tags, resume, seen FROM files WHERE path = ? AND "
                          "device = ? AND inode = ? AND size = ? AND modified = ?",
                          -1, SQLITE_PREPARE_PERSISTENT, &reader.query, nullptr) != SQLITE_OK) {
        sqlite3_close(reader.db);
        return std::nullopt;
    }
    return reader;
}

void KnownFiles::giveBack(Reader reader) {
    sqlite3_reset(reader.query);
    std::lock_guard lock(readersLock_);
    idleReaders_.push_back(reader);
}

std::optional<KnownFiles::Known> KnownFiles::find(const std::string& path,
                                                  const struct stat& info) {
    if (!usable())
        return std::nullopt;
    const std::optional<Reader> reader = takeReader();
    if (!reader)
        return std::nullopt;
    sqlite3_stmt* query = reader->query;
    sqlite3_bind_blob(query, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
    sqlite3_bind_int64(query, 2, static_cast<std::int64_t>(info.st_dev));
    sqlite3_bind_int64(query, 3, static_cast<std::int64_t>(info.st_ino));
    sqlite3_bind_int64(query, 4, static_cast<std::int64_t>(info.st_size));
    sqlite3_bind_int64(query, 5, modifiedNs(info));
    std::optional<Known> found;
    std::int64_t seen = 0;
    if (sqlite3_step(query) == SQLITE_ROW) {
        const auto* tags = static_cast<const char*>(sqlite3_column_blob(query, 2));
        found = Known{
            static_cast<LengthState>(sqlite3_column_int(query, 0)), sqlite3_column_int64(query, 1),
            FileTags::fromLines(tags ? std::string_view(tags, static_cast<std::size_t>(
                                                                  sqlite3_column_bytes(query, 2)))
                                     : std::string_view()),
            sqlite3_column_int64(query, 3)};
        seen = sqlite3_column_int64(query, 4);
    }
    giveBack(*reader);
    if (found && seen < today())
        remember(path, info, *found); // seen again today: kept another maxAgeDays
    return found;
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
}

void KnownFiles::write(std::vector<Row> rows) {
    std::lock_guard lock(writeLock_);
    run(writer_, "BEGIN");
    {
        Statement insert(writer_,
                         "INSERT OR REPLACE INTO files(path, device, inode, size, modified, state,"
                         " seconds, tags, resume, seen) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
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
        if (const std::optional<Known> known = store->find(path, info)) {
            if (known->heldTags.empty())
                return Playlist::Length{path, known->state, known->seconds};
            const FileTags tags = TagText::readable(known->heldTags);
            return Playlist::Length{
                path, known->state, known->seconds, std::make_shared<const FileTags>(tags),
                tags == known->heldTags ? nullptr
                                        : std::make_shared<const FileTags>(known->heldTags)};
        }
        Playlist::Length length = read(path);
        if (length.state != LengthState::Missing) {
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
                const std::optional<Known> known = store->find(path, info);
                return known ? known->resumeMs : 0;
            },
            [store](const std::string& path, std::int64_t positionMs) {
                store->rememberPosition(path, positionMs);
            }};
}
