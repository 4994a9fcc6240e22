#include "sports/guardedsqlite.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <mutex>

namespace kestrova {

// Steps left to the connection; SQLite's progress handler takes from it every kStepsPerCall.
struct GuardedSqlite::WorkLeft {
    long long steps = kWorkBound;
    bool exhausted = false;
};

namespace {

constexpr int kStepsPerCall = 1000;

// Small limits: a tag database holds three numbers per row, so nothing in it or said of it needs
// long texts, deep expressions or many columns; a hostile schema fails instead of growing.
const struct { int id; int value; } kLimits[] = {
    {SQLITE_LIMIT_LENGTH, 1'000'000},
    {SQLITE_LIMIT_SQL_LENGTH, 100'000},
    {SQLITE_LIMIT_COLUMN, 100},
    {SQLITE_LIMIT_EXPR_DEPTH, 10},
    {SQLITE_LIMIT_COMPOUND_SELECT, 3},
    {SQLITE_LIMIT_VDBE_OP, 25'000},
    {SQLITE_LIMIT_FUNCTION_ARG, 8},
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 50},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 10},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 1},
};

// Switches: off for what lets a file's schema run code, on for the defensive mode.
const struct { int option; int value; } kSwitches[] = {
    {SQLITE_DBCONFIG_DEFENSIVE, 1},
    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
    {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
    {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
};

// Temporary tables and sorts stay in memory, never in the temporary folder; the file is read
// through ordinary reads with its cells checked.
const char kPragmas[] = "PRAGMA temp_store = MEMORY; PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0;";

// All SQLite memory of the process, temporary storage included, stays under this cap. SQLite
// has no cap per connection, and tag databases are the only SQLite files the program opens.
constexpr sqlite3_int64 kHeapCapBytes = 64 * 1024 * 1024;

int spendWork(void* context)
{
    auto* work = static_cast<GuardedSqlite::WorkLeft*>(context);
    work->steps -= kStepsPerCall;
    if (work->steps > 0)
        return 0;
    work->exhausted = true;
    return 1;
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

QString nextName()
{
    static QAtomicInteger<quint64> serial;
    return QStringLiteral("kestrova-guarded-%1").arg(++serial);
}

// Whether the header of the regular file `file` marks it as in WAL mode (read or write version 2).
bool inWalMode(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = database.read(20);
    return header.size() == 20 && (header[18] == 2 || header[19] == 2);
}

// Copies `file` and its WAL, when it has one, into `folder`; the copy's name, empty on failure.
QString copyWithWal(const QString& file, const QTemporaryDir& folder)
{
    const QString copy = folder.filePath(QStringLiteral("tags.mdb"));
    const QString wal = file + QStringLiteral("-wal");
    if (!folder.isValid() || !QFile::copy(file, copy))
        return {};
    if (QFileInfo(wal).isFile() && !QFile::copy(wal, copy + QStringLiteral("-wal")))
        return {};
    return copy;
}

} // namespace

GuardedSqlite::GuardedSqlite(const QString& file, bool readOnly)
    : name_(nextName()), work_(std::make_unique<WorkLeft>())
{
    QString opened = file;
    // SQLite reads a WAL-mode file only through a "-shm" file (and a "-wal" one) that it makes
    // beside it and leaves there, even read-only; its immutable and nolock options would skip
    // the tags the WAL holds. A private copy is read instead.
    if (readOnly && inWalMode(file)) {
        copyFolder_ = std::make_unique<QTemporaryDir>();
        opened = copyWithWal(file, *copyFolder_);
        if (opened.isEmpty()) {
            error_ = QStringLiteral("the file could not be copied for reading");
            return;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(opened);
    if (readOnly)
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open())
        error_ = db.lastError().text();
    else
        error_ = guard();
}

GuardedSqlite::~GuardedSqlite()
{
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

bool GuardedSqlite::ranTooLong() const
{
    return work_->exhausted;
}

// Runs before any statement, so the file's schema is first read with the guards in place.
QString GuardedSqlite::guard()
{
    static std::once_flag heapCap;
    std::call_once(heapCap, [] {
        const sqlite3_int64 current = sqlite3_hard_heap_limit64(-1);
        if (current == 0 || current > kHeapCapBytes)
            sqlite3_hard_heap_limit64(kHeapCapBytes);
    });
    sqlite3* handle = handleOf(db());
    if (!handle)
        return QStringLiteral("the SQLite driver gives no connection handle");
    for (const auto& entry : kSwitches) {
        int now = -1;
        if (sqlite3_db_config(handle, entry.option, entry.value, &now) != SQLITE_OK || now != entry.value)
            return QStringLiteral("SQLite refuses a setting for files of unknown origin");
    }
    for (const auto& limit : kLimits)
        sqlite3_limit(handle, limit.id, limit.value);
    sqlite3_progress_handler(handle, kStepsPerCall, spendWork, work_.get());
    if (sqlite3_exec(handle, kPragmas, nullptr, nullptr, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(handle));
    return {};
}

} // namespace kestrova
