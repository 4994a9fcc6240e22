#include "sports/tagstore.h"

#include "app/pathhelpers.h"
#include "app/shellops.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QVariant>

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

// One connection to one file, closed and removed when it goes. Queries on it must be gone first.
class Connection {
public:
    Connection(const QString& file, bool readOnly) : name_(nextName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!db.open())
            error_ = db.lastError().text();
    }
    ~Connection()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return error_.isEmpty(); }
    QString errorText() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    static QString nextName()
    {
        static QAtomicInteger<quint64> serial;
        return QStringLiteral("kestrova-tags-%1").arg(++serial);
    }

    QString name_;
    QString error_;
};

QString queryError(const QSqlQuery& query)
{
    const QString text = query.lastError().text();
    return text.isEmpty() ? QStringLiteral("the statement failed") : text;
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

bool TagStore::checkTagDatabase(const QString& path)
{
    // Only a regular file is opened: a pipe or a device in its place would never answer.
    const QFileInfo entry(path);
    if (entry.exists() && !entry.isFile())
        return foreignFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failedOn(path, file.errorString());
    if (file.read(kSqliteHeader.size()) != kSqliteHeader)
        return foreignFile(path);
    file.close();

    Connection connection(path, true);
    if (!connection.isOpen())
        return failedOn(path, connection.errorText());
    QSqlQuery query(connection.db());
    if (!query.exec(QStringLiteral("SELECT name FROM pragma_table_info('Table1')")))
        return failedOn(path, queryError(query));
    QStringList columns;
    while (query.next())
        columns << query.value(0).toString().toLower();
    for (const char* needed : {"clipnum", "framenum", "time"}) {
        if (!columns.contains(QLatin1String(needed)))
            return foreignFile(path);
    }
    return succeed();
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
        Connection connection(draft.fileName(), false);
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
    if (!checkTagDatabase(path_))
        return false;
    Connection connection(path_, false);
    if (!connection.isOpen())
        return failedOn(path_, connection.errorText());
    QSqlQuery query(connection.db());
    query.prepare(QStringLiteral(R"(INSERT INTO table1 ("clipnum", "framenum", "time") VALUES (?, ?, ?))"));
    query.addBindValue(qlonglong(row.clipNum));
    query.addBindValue(qlonglong(row.frameNum));
    query.addBindValue(qlonglong(row.timeMs));
    return query.exec() ? succeed() : failedOn(path_, queryError(query));
}

std::optional<QList<TagRow>> TagStore::readAll()
{
    if (!checkTagDatabase(path_))
        return std::nullopt;
    Connection connection(path_, true);
    if (!connection.isOpen()) {
        failedOn(path_, connection.errorText());
        return std::nullopt;
    }
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(R"(SELECT "ClipNum", "framenum", "time" FROM Table1 ORDER BY rowid)"))) {
        failedOn(path_, queryError(query));
        return std::nullopt;
    }
    QList<TagRow> rows;
    while (query.next()) {
        rows.append({long(query.value(0).toLongLong()), long(query.value(1).toLongLong()),
                     long(query.value(2).toLongLong())});
    }
    // The rows stop early where the file is damaged: that is no complete list of tags.
    if (query.lastError().isValid()) {
        failedOn(path_, QStringLiteral("it is damaged (%1)").arg(queryError(query)));
        return std::nullopt;
    }
    succeed();
    return rows;
}

std::optional<long> TagStore::timeOfTag(long clipNum)
{
    if (!checkTagDatabase(path_))
        return std::nullopt;
    Connection connection(path_, true);
    if (!connection.isOpen()) {
        failedOn(path_, connection.errorText());
        return std::nullopt;
    }
    QSqlQuery query(connection.db());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(R"(SELECT "time" FROM Table1 WHERE "ClipNum" = ? ORDER BY rowid LIMIT 1)"));
    query.addBindValue(qlonglong(clipNum));
    if (!query.exec()) {
        failedOn(path_, queryError(query));
        return std::nullopt;
    }
    succeed();
    if (!query.next())
        return std::nullopt;
    return long(query.value(0).toLongLong());
}

bool TagStore::clearTags()
{
    if (!checkTagDatabase(path_))
        return false;
    Connection connection(path_, false);
    if (!connection.isOpen())
        return failedOn(path_, connection.errorText());
    QSqlQuery query(connection.db());
    return query.exec(QStringLiteral("DELETE FROM table1")) ? succeed() : failedOn(path_, queryError(query));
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
