#pragma once
// The game tag database: one SQLite file per recording with the tag table `Table1` and three
// league tables that stay empty. TagStore owns every statement run on such a file; each
// operation opens its own connection and closes it before it returns. Values are always bound,
// never written into the statement text. A file in a tag database's place that is not one
// (another program's file, a damaged or unreadable one) is reported and never written,
// replaced or deleted.
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QSqlQuery;

namespace kestrova {

class GuardedSqlite;

// One tag: its number within the recording, the frames and the milliseconds recorded when it
// was set.
struct TagRow {
    long clipNum = 0;
    long frameNum = 0;
    long timeMs = 0;
    bool operator==(const TagRow&) const = default;
};

// The tag lists show at most the first 10000 tags of a database, more than a day of recording
// gets: a list far longer is of no use to pick from, and the window measures every entry each
// time the list shows.
constexpr qsizetype kTagListLength = 10000;

// The first tags of a database in stored order, and how many it holds in all.
struct FirstTags {
    QList<TagRow> tags;
    qint64 total = 0;
    bool operator==(const FirstTags&) const = default;
};

// The tag database of a video: its path with a final ".avi" or ".wmv" (any letter case) taken
// off the file name, then ".mdb". Folder names are never changed, so X.avi and X.wmv share
// X.mdb and no other video's database is ever named.
QString tagDatabasePath(const QString& videoPath);

class TagStore {
public:
    enum class Status {
        Ok,
        NotTagDatabase,   // a file is there that is not a tag database: left as it is
        Failed,           // the file could not be created, read or written
    };

    explicit TagStore(const QString& path);

    const QString& path() const { return path_; }
    bool exists() const;                     // an entry that is not a folder
    // How the last operation went and, when it did not succeed, a message for the user that
    // names the file and the reason.
    Status status() const { return status_; }
    QString errorText() const { return error_; }

    // Creates the file with its four tables. Refuses when anything is already at the path.
    bool create();
    // Appends one tag after the existing ones.
    bool append(const TagRow& row);
    // Every tag in stored order; nothing when the file cannot be read.
    std::optional<QList<TagRow>> readAll();
    // The first `count` tags and how many there are. Every row is still read, so a file whose
    // rows read only in part gives nothing here too.
    std::optional<FirstTags> readFirst(qsizetype count);
    // The time of the first tag with that number; nothing when there is none (status Ok) or the
    // file cannot be read.
    std::optional<long> timeOfTag(long clipNum);
    // Deletes every tag; the file and its tables stay.
    bool clearTags();

    // The file as a whole. Both refuse a file that is not a tag database; the move also refuses
    // to replace one at the destination.
    bool removeFile();
    bool moveFile(const QString& destination);

private:
    // Whether the file at `path` is a tag database; on false, status and errorText say why.
    bool checkTagDatabase(const QString& path);
    bool checkTagTable(const GuardedSqlite& connection, const QString& path);
    bool checkOwnTagTable(const GuardedSqlite& connection);
    bool refuseWrite(const QString& carried);
    std::optional<FirstTags> readRows(const GuardedSqlite& connection, qsizetype kept);
    std::unique_ptr<GuardedSqlite> openChecked(bool forWriting);
    bool fail(Status status, const QString& text);
    bool failedOn(const QString& path, const QString& reason);
    bool damaged(const QString& path, const QString& reason);
    bool queryFailed(const GuardedSqlite& connection, const QString& path, const QSqlQuery& query);
    bool foreignFile(const QString& path);
    bool succeed();

    QString path_;
    Status status_ = Status::Ok;
    QString error_;
};

} // namespace kestrova
