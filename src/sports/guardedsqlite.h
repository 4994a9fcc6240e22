#pragma once
// A connection to an SQLite file that comes from outside (a tag database found beside a video),
// through Qt's SQLite driver. The file is opened with SQLite's settings for files of unknown
// origin: functions in its schema run only when they are harmless, the defensive mode is on,
// views and triggers never run, lengths and depths are small, temporary storage is in memory
// only, and every statement on the connection shares a bounded amount of work. A statement
// that runs past that bound ends with an error and ranTooLong() says so. Reading writes nothing
// beside the file: one in WAL mode is read from a private copy of it and its WAL.
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace kestrova {

class GuardedSqlite {
public:
    GuardedSqlite(const QString& file, bool readOnly);
    ~GuardedSqlite();
    GuardedSqlite(const GuardedSqlite&) = delete;
    GuardedSqlite& operator=(const GuardedSqlite&) = delete;

    bool isOpen() const { return error_.isEmpty(); }
    QString errorText() const { return error_; }
    // Queries on it must be gone before the connection goes.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    // Whether a statement was ended because the connection's work ran past its bound.
    bool ranTooLong() const;

    // How many of SQLite's virtual machine steps all statements of one connection may take
    // together: reading a few thousand tags takes a small share of it.
    static constexpr long long kWorkBound = 20'000'000;

    struct WorkLeft;

private:
    QString guard();

    std::unique_ptr<QTemporaryDir> copyFolder_;   // holds the copy read instead of a WAL-mode file
    QString name_;
    QString error_;
    std::unique_ptr<WorkLeft> work_;   // read by SQLite's progress handler while the connection lives
};

} // namespace kestrova
