#include "sports/tagstore.h"

#include "app/pathhelpers.h"
#include "app/shellops.h"
#include "controls/regularfile.h"
#include "sports/guardedsqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QVariant>

#include <limits>
#include <utility>

namespace kestrova {

namespace {

// The tables every tag database is created with, in the order they are laid down.
const char* const kCreateTables[] = {
    R"(CREATE TABLE "Table1" ("ClipNum" INTEGER, "framenum" INTEGER, "time" INTEGER))",
    R"(CREATE TABLE "QD_TABLE" ("Number" INTEGER, "GoalTime" DATETIME, "GoalPosition" DOUBLE,)"
    R"( "PenaltyTime" DOUBLE, "League" INTEGER, "Level" INTEGER, "Gameid" INTEGER, "Period" INTEGER,)"
    R"( "Scoreboardtime" DATETIME))",
    R"(CREATE TABLE "QD_PENALTY" ("Number" INTEGER, "PenaltyTime" DATETIME, "PenaltyPosition" DOUBLE,)"
    R"( "League" INTEGER, "Level" INTEGER, "Gameid" INTEGER, "Period" INTEGER, "Scoreboardtime" DATETIME))",
    R"(CREATE TABLE "QD_VIDEOINFO" ("VideoStartTime" DATETIME, "Qd_Start" DATETIME, "StartDiff" DATETIME))",
};

// Every SQLite file starts with these 16 bytes.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// The statement that writes a tag.
const QString kInsertTag = QStringLiteral(R"(INSERT INTO table1 ("clipnum", "framenum", "time") VALUES (?, ?, ?))");

QString queryError(const QSqlQuery& query)
{
    const QString text = query.lastError().text();
    return text.isEmpty() ? QStringLiteral("the statement failed") : text;
}

// The rows an executed statement gives, each as its values; nothing when reading them fails.
std::optional<QList<QVariantList>> rowsOf(QSqlQuery& query)
{
    const int columns = query.record().count();
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values << query.value(column);
        rows << values;
    }
    if (query.lastError().isValid())
        return std::nullopt;
    return rows;
}

std::optional<QList<QVariantList>> valuesOf(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        return std::nullopt;
    return rowsOf(query);
}

// What the tag table's columns carry beyond the three tag columns, from rows of its name, its
// hidden flag (0 for a stored column, 2 or 3 for a computed one) and whether it has a default or
// a constraint; nothing when they carry nothing.
std::optional<QString> carriedOnColumns(const QList<QVariantList>& columns)
{
    QStringList stored;
    bool computed = false;
    bool constrained = false;
    for (const QVariantList& column : columns) {
        if (column[1].toInt() == 0)
            stored << column[0].toString();
        computed |= column[1].toInt() != 0;
        constrained |= column[2].toBool();
    }
    stored.sort();   // the three tag columns in any order: tags are written by column name
    if (stored != QStringList{"clipnum", "framenum", "time"})
        return QStringLiteral("columns of its own");
    if (computed)
        return QStringLiteral("computed columns");
    if (constrained)
        return QStringLiteral("defaults or constraints on its columns");
    return std::nullopt;
}

// How many steps SQLite compiles the tag write into, with the tables' checks or without them.
// The connection is left checking them.
std::optional<int> tagWriteLength(QSqlQuery& query, bool withChecks)
{
    if (!query.exec(QStringLiteral("PRAGMA ignore_check_constraints = %1").arg(withChecks ? 0 : 1)))
        return std::nullopt;
    query.prepare(QStringLiteral("EXPLAIN ") + kInsertTag);
    for (int value = 0; value < 3; ++value)
        query.addBindValue(0);
    const auto steps = query.exec() ? rowsOf(query) : std::nullopt;
    if (!query.exec(QStringLiteral("PRAGMA ignore_check_constraints = 0")) || !steps)
        return std::nullopt;
    return int(steps->size());
}

} // namespace

QString tagDatabasePath(const QString& videoPath)
{
    const QString name = fileNameOf(videoPath);
    for (const QString& extension : {QStringLiteral(".avi"), QStringLiteral(".wmv")}) {
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return videoPath.left(videoPath.size() - extension.size()) + ".mdb";
    }
    return videoPath + ".mdb";
}

TagStore::TagStore(const QString& path) : path_(path) {}

bool TagStore::exists() const
{
    return isFile(path_);
}

bool TagStore::fail(Status status, const QString& text)
{
    status_ = status;
    error_ = text;
    return false;
}

bool TagStore::succeed()
{
    status_ = Status::Ok;
    error_.clear();
    return true;
}

bool TagStore::failedOn(const QString& path, const QString& reason)
{
    return fail(Status::Failed, QStringLiteral("The tag database %1 could not be used: %2").arg(path, reason));
}

bool TagStore::foreignFile(const QString& path)
{
    return fail(Status::NotTagDatabase,
                QStringLiteral("The file %1 is not a tag database. It has been left as it is.").arg(path));
}

bool TagStore::damaged(const QString& path, const QString& reason)
{
    return failedOn(path, QStringLiteral("it is damaged (%1)").arg(reason));
}

// A statement ended by the connection's work bound is taken for a damaged file: a tag database
// of any real size is read far within it.
bool TagStore::queryFailed(const GuardedSqlite& connection, const QString& path, const QSqlQuery& query)
{
    if (connection.ranTooLong())
        return damaged(path, QStringLiteral("reading it does not end"));
    return failedOn(path, queryError(query));
}

bool TagStore::checkTagDatabase(const QString& path)
{
    // Only a regular file is opened: a pipe or a device in its place would never answer.
    QFile file;
    QString error;
    switch (openRegularFile(file, path, QIODevice::ReadOnly, &error)) {
    case FileKind::Regular:
        break;
    case FileKind::Other:
        return foreignFile(path);
    case FileKind::Unreadable:
        return failedOn(path, error);
    }
    if (file.read(kSqliteHeader.size()) != kSqliteHeader)
        return foreignFile(path);
    file.close();

    GuardedSqlite connection(path, true);
    if (!connection.isOpen())
        return failedOn(path, connection.errorText());
    return checkTagTable(connection, path);
}

// Table1 must be a table stored in the file, with the three tag columns. A view, a virtual table
// or a trigger under its name would run the file's own statements: the file is taken for damaged.
bool TagStore::checkTagTable(const GuardedSqlite& connection, const QString& path)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT type, rootpage FROM sqlite_master WHERE tbl_name = 'Table1' COLLATE NOCASE")))
        return queryFailed(connection, path, query);
    bool plainTable = false;
    bool foreignEntry = false;
    while (query.next()) {
        const QString type = query.value(0).toString();
        const bool stored = query.value(1).toLongLong() > 0;
        plainTable |= type == QLatin1String("table") && stored;
        foreignEntry |= !(type == QLatin1String("index") || (type == QLatin1String("table") && stored));
    }
    if (query.lastError().isValid())
        return queryFailed(connection, path, query);
    if (foreignEntry)
        return damaged(path, QStringLiteral("its tag table runs statements of its own"));
    if (!plainTable)
        return foreignFile(path);

    if (!query.exec(QStringLiteral("SELECT name FROM pragma_table_info('Table1')")))
        return queryFailed(connection, path, query);
    QStringList columns;
    while (query.next())
        columns << query.value(0).toString().toLower();
    if (query.lastError().isValid())
        return queryFailed(connection, path, query);
    for (const char* needed : {"clipnum", "framenum", "time"}) {
        if (!columns.contains(QLatin1String(needed)))
            return foreignFile(path);
    }
    return succeed();
}

// Every row, read to the end, the first `kept` of them kept: rows that stop early (a damaged
// page, the work bound) are no complete list of tags.
std::optional<FirstTags> TagStore::readRows(const GuardedSqlite& connection, qsizetype kept)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(R"(SELECT "ClipNum", "framenum", "time" FROM Table1 ORDER BY rowid)"))) {
        queryFailed(connection, path_, query);
        return std::nullopt;
    }
    FirstTags read;
    for (; query.next(); ++read.total) {
        if (read.tags.size() < kept) {
            read.tags.append({long(query.value(0).toLongLong()), long(query.value(1).toLongLong()),
                              long(query.value(2).toLongLong())});
        }
    }
    if (query.lastError().isValid()) {
        if (connection.ranTooLong())
            queryFailed(connection, path_, query);
        else
            damaged(path_, queryError(query));
        return std::nullopt;
    }
    return read;
}

bool TagStore::refuseWrite(const QString& carried)
{
    return damaged(path_, QStringLiteral("its tag table carries %1").arg(carried));
}

// A write works out whatever the file attaches to its tag table (indexes, computed columns,
// defaults, checks) inside single steps, where the connection's work bound never looks: it runs
// only on a tag table with the three tag columns and nothing attached, however its statement is
// spelt. Each check looks for one thing, as SQLite lists it.
bool TagStore::checkOwnTagTable(const GuardedSqlite& connection)
{
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    const auto indexes = valuesOf(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                        "tbl_name = 'Table1' COLLATE NOCASE"));
    if (!indexes)
        return queryFailed(connection, path_, query);
    if (!indexes->isEmpty())
        return refuseWrite(QStringLiteral("indexes of its own"));

    const auto columns = valuesOf(query, QStringLiteral("SELECT lower(name), hidden, \"notnull\" OR pk OR dflt_value "
                                                        "IS NOT NULL FROM pragma_table_xinfo('Table1')"));
    if (!columns)
        return queryFailed(connection, path_, query);
    if (const std::optional<QString> carried = carriedOnColumns(*columns))
        return refuseWrite(*carried);

    // SQLite lists no table's checks; a write compiled with them takes more steps than without.
    const std::optional<int> withoutChecks = tagWriteLength(query, false);
    const std::optional<int> withChecks = tagWriteLength(query, true);
    if (!withoutChecks || !withChecks)
        return queryFailed(connection, path_, query);
    if (*withChecks != *withoutChecks)
        return refuseWrite(QStringLiteral("checks of its own"));
    return succeed();
}

// Opens the file for a statement after it passed as a tag database; for a write, only a file
// whose tag table is this program's own and whose tags read to the end is opened, so a damaged
// one is never written.
std::unique_ptr<GuardedSqlite> TagStore::openChecked(bool forWriting)
{
    if (!checkTagDatabase(path_))
        return nullptr;
    auto connection = std::make_unique<GuardedSqlite>(path_, !forWriting);
    if (!connection->isOpen()) {
        failedOn(path_, connection->errorText());
        return nullptr;
    }
    if (forWriting && (!checkOwnTagTable(*connection) || !readRows(*connection, 0)))
        return nullptr;
    return connection;
}

bool TagStore::create()
{
    if (QFileInfo::exists(path_)) {
        if (checkTagDatabase(path_))
            failedOn(path_, QStringLiteral("it exists already"));
        return false;
    }
    // Laid down under a temporary name and renamed into place, so no half-made file is left.
    QTemporaryFile draft(path_ + QStringLiteral(".new-XXXXXX"));
    if (!draft.open())
        return failedOn(path_, draft.errorString());
    draft.close();
    draft.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        GuardedSqlite connection(draft.fileName(), false);
        if (!connection.isOpen())
            return failedOn(path_, connection.errorText());
        QSqlQuery query(connection.db());
        for (const char* statement : kCreateTables) {
            if (!query.exec(QString::fromLatin1(statement)))
                return failedOn(path_, queryError(query));
        }
    }
    // rename never replaces an existing file.
    if (!QFile::rename(draft.fileName(), path_))
        return failedOn(path_, QStringLiteral("the new file could not be put in place"));
    draft.setAutoRemove(false);
    return succeed();
}

bool TagStore::append(const TagRow& row)
{
    const auto connection = openChecked(true);
    if (!connection)
        return false;
    QSqlQuery query(connection->db());
    query.prepare(kInsertTag);
    query.addBindValue(qlonglong(row.clipNum));
    query.addBindValue(qlonglong(row.frameNum));
    query.addBindValue(qlonglong(row.timeMs));
    return query.exec() ? succeed() : queryFailed(*connection, path_, query);
}

std::optional<QList<TagRow>> TagStore::readAll()
{
    std::optional<FirstTags> read = readFirst(std::numeric_limits<qsizetype>::max());
    if (!read)
        return std::nullopt;
    return std::move(read->tags);
}

std::optional<FirstTags> TagStore::readFirst(qsizetype count)
{
    const auto connection = openChecked(false);
    if (!connection)
        return std::nullopt;
    std::optional<FirstTags> read = readRows(*connection, count);
    if (read)
        succeed();
    return read;
}

std::optional<long> TagStore::timeOfTag(long clipNum)
{
    const auto connection = openChecked(false);
    if (!connection)
        return std::nullopt;
    QSqlQuery query(connection->db());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(R"(SELECT "time" FROM Table1 WHERE "ClipNum" = ? ORDER BY rowid LIMIT 1)"));
    query.addBindValue(qlonglong(clipNum));
    if (!query.exec()) {
        queryFailed(*connection, path_, query);
        return std::nullopt;
    }
    const bool found = query.next();
    if (query.lastError().isValid()) {
        queryFailed(*connection, path_, query);
        return std::nullopt;
    }
    succeed();
    if (!found)
        return std::nullopt;
    return long(query.value(0).toLongLong());
}

bool TagStore::clearTags()
{
    const auto connection = openChecked(true);
    if (!connection)
        return false;
    QSqlQuery query(connection->db());
    return query.exec(QStringLiteral("DELETE FROM table1")) ? succeed() : queryFailed(*connection, path_, query);
}

bool TagStore::removeFile()
{
    if (!checkTagDatabase(path_))
        return false;
    QFile file(path_);
    return file.remove() ? succeed() : failedOn(path_, file.errorString());
}

bool TagStore::moveFile(const QString& destination)
{
    if (!checkTagDatabase(path_))
        return false;
    if (QFileInfo::exists(destination) && !checkTagDatabase(destination))
        return false;
    if (!moveFiles(path_, destination))
        return failedOn(path_, QStringLiteral("it could not be moved to ") + destination);
    path_ = destination;
    return succeed();
}

} // namespace kestrova
