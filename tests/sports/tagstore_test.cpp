// The tag database on its own: naming, creation with its tables, the statements, and files in
// a tag database's place that are not one.
#include "app/paths.h"
#include "sports/guardedsqlite.h"
#include "sports/tagreplay.h"
#include "sports/tagstore.h"
#include "support/descriptors.h"
#include "support/waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace kestrova {
namespace {

TEST(TagDatabasePath, TakesOnlyTheVideoExtensionOffTheFileName)
{
    const struct { const char* video; const char* database; } cases[] = {
        {"/v/swing.avi", "/v/swing.mdb"},
        {"/v/swing.wmv", "/v/swing.mdb"},
        {"/v/swing.AVI", "/v/swing.mdb"},
        {"/v/swing.Wmv", "/v/swing.mdb"},
        {"/v/swing.mov", "/v/swing.mov.mdb"},
        {"/v/my.avi.files/swing.avi", "/v/my.avi.files/swing.mdb"},
        {"/v/a.wmv/b.avi.wmv", "/v/a.wmv/b.avi.mdb"},
        {"/v/swing", "/v/swing.mdb"},
        {"/v/.avi", "/v/.avi.mdb"},
        {"/v/Tom's \"best\" swing.avi", "/v/Tom's \"best\" swing.mdb"},
        {"C:\\my.avi.files\\swing.avi", "C:\\my.avi.files\\swing.mdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tagDatabasePath(c.video), c.database) << c.video;
}

TEST(TagTexts, EntriesLabelsLeadsAndReplayStart)
{
    EXPECT_EQ(tagListEntry({3, 2250, 75000}), "Tag # 3  001.25  Mins");
    EXPECT_EQ(tagListEntry({1, 0, 0}), "Tag # 1  000.00  Mins");
    EXPECT_EQ(tagListEntry({12, 0, 60000}), "Tag # 12  001.00  Mins");
    EXPECT_EQ(tagListEntry({2, 0, 6000000}), "Tag # 2  100.00  Mins");
    EXPECT_EQ(tagCreatedText(1), "Created Tag# 1");

    const struct { const char* text; long lead; } leads[] = {
        {"2.5", 2}, {"3.5", 4}, {"5 seconds", 5}, {"", 0}, {"-1", -1}, {" 2", 2}, {"abc", 0}, {"1e30", 2147483647},
    };
    for (const auto& l : leads)
        EXPECT_EQ(tagLeadFromText(l.text), l.lead) << l.text;

    EXPECT_EQ(tagReplayStartMs(3000, 2), 1000);
    EXPECT_EQ(tagReplayStartMs(1500, 2), 0);     // the lead reaches before the video: its start
    EXPECT_EQ(tagReplayStartMs(1500, -1), 2500);
    EXPECT_EQ(tagReplayStartMs(1000, 2147483647), 0);
}

class TagStoreFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs SQL statements on a file through Qt's driver alone, as another program would.
void runStatements(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "statements-test");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase("statements-test");
}

// Gives what `work` returns, run on a thread of its own. Work that has not ended within the
// patience fails the test and ends the program, as its thread cannot be stopped; the bound is no
// figure of speed, only a sign of work that never ends.
template <class Work>
auto endsInTime(Work work)
{
    using Result = decltype(work());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(std::chrono::milliseconds(test::kPatienceMs)) != std::future_status::ready) {
        ADD_FAILURE() << "the work has not ended within " << test::kPatienceMs << " ms";
        std::fflush(stdout);
        std::_Exit(1);
    }
    return result.get();
}

TEST_F(TagStoreFile, CreatesFourTablesAndKeepsTagsInTheirOrder)
{
    TagStore store(path("tag1.mdb"));
    EXPECT_FALSE(store.exists());
    ASSERT_TRUE(store.create()) << store.errorText().toStdString();
    EXPECT_TRUE(store.exists());
    EXPECT_FALSE(store.create());   // never over an existing file

    {
        // The file is a plain SQLite database any tool can read, with the tables and columns
        // the recording's tags and the league tables use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tagstore-test");
        db.setDatabaseName(path("tag1.mdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        EXPECT_EQ(tables, (QStringList{"Table1", "QD_TABLE", "QD_PENALTY", "QD_VIDEOINFO"}));
        QStringList columns;
        for (const QString& table : tables) {
            ASSERT_TRUE(q.exec("SELECT name FROM pragma_table_info('" + table + "')"));
            QStringList names;
            while (q.next())
                names << q.value(0).toString();
            columns << table + ":" + names.join(",");
        }
        EXPECT_EQ(columns, (QStringList{
            "Table1:ClipNum,framenum,time",
            "QD_TABLE:Number,GoalTime,GoalPosition,PenaltyTime,League,Level,Gameid,Period,Scoreboardtime",
            "QD_PENALTY:Number,PenaltyTime,PenaltyPosition,League,Level,Gameid,Period,Scoreboardtime",
            "QD_VIDEOINFO:VideoStartTime,Qd_Start,StartDiff"}));
        ASSERT_TRUE(q.exec("SELECT count(*) FROM QD_TABLE"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("tagstore-test");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tag1.mdb"});   // no draft left

    // Numbers need not run 1..n: a tag is found by its stored number.
    for (const TagRow& row : {TagRow{2, 30, 1000}, TagRow{1, 60, 2000}, TagRow{7, 90, 3000}})
        ASSERT_TRUE(store.append(row));
    EXPECT_EQ(store.readAll(), (QList<TagRow>{{2, 30, 1000}, {1, 60, 2000}, {7, 90, 3000}}));
    EXPECT_EQ(store.readFirst(2), (FirstTags{{{2, 30, 1000}, {1, 60, 2000}}, 3}));
    EXPECT_EQ(store.readFirst(4), (FirstTags{{{2, 30, 1000}, {1, 60, 2000}, {7, 90, 3000}}, 3}));
    EXPECT_EQ(store.timeOfTag(7), 3000);
    EXPECT_EQ(store.timeOfTag(3), std::nullopt);
    EXPECT_EQ(store.status(), TagStore::Status::Ok);
    // Values are bound, never read as statement text.
    EXPECT_EQ(store.timeOfTag(-1), std::nullopt);

    ASSERT_TRUE(store.clearTags());
    EXPECT_EQ(store.readAll(), QList<TagRow>{});
    EXPECT_TRUE(store.exists());

    ASSERT_TRUE(store.moveFile(path("swing.mdb")));
    EXPECT_FALSE(QFile::exists(path("tag1.mdb")));
    EXPECT_EQ(TagStore(path("swing.mdb")).readAll(), QList<TagRow>{});
    QFile::setPermissions(path("swing.mdb"), QFile::ReadOwner);
    ASSERT_TRUE(store.removeFile());
    EXPECT_FALSE(QFile::exists(path("swing.mdb")));
}

TEST_F(TagStoreFile, AFileThatIsNotATagDatabaseIsReportedAndLeftUnchanged)
{
    // An SQLite file of another program: a valid database without the tag table.
    const QString otherSqlite = path("other.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign-test");
        db.setDatabaseName(otherSqlite);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE accounts (name TEXT, total INTEGER)"));
        ASSERT_TRUE(q.exec("INSERT INTO accounts VALUES ('a', 1)"));
    }
    QSqlDatabase::removeDatabase("foreign-test");
    QFile sqliteFile(otherSqlite);
    ASSERT_TRUE(sqliteFile.open(QIODevice::ReadOnly));
    const QByteArray sqliteBytes = sqliteFile.readAll();
    sqliteFile.close();

    QByteArray damaged = sqliteBytes;
    damaged.replace(100, 400, QByteArray(400, '\xEE'));

    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"Access file", QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2000, '\x55')},
        {"text", "notes about the swing\n"},
        {"empty file", ""},
        {"other program's SQLite file", sqliteBytes},
        {"damaged SQLite file", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path("swing.mdb");
        const QString elsewhere = path("moved.mdb");
        QFile::remove(target);
        QFile::remove(elsewhere);
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        TagStore store(target);
        EXPECT_FALSE(store.create());
        EXPECT_FALSE(store.append({1, 2, 3}));
        EXPECT_EQ(store.readAll(), std::nullopt);
        EXPECT_EQ(store.timeOfTag(1), std::nullopt);
        EXPECT_FALSE(store.clearTags());
        EXPECT_FALSE(store.removeFile());
        EXPECT_FALSE(store.moveFile(elsewhere));
        EXPECT_NE(store.status(), TagStore::Status::Ok);
        EXPECT_TRUE(store.errorText().contains(target)) << store.errorText().toStdString();

        // A real tag database is not moved over it either.
        TagStore temporary(path("tag1.mdb"));
        QFile::remove(temporary.path());
        ASSERT_TRUE(temporary.create());
        EXPECT_FALSE(temporary.moveFile(target));
        EXPECT_TRUE(temporary.exists());

        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        EXPECT_FALSE(QFile::exists(elsewhere));
        EXPECT_FALSE(QFile::exists(target + "-journal"));
    }
}

// A pipe in the database's place is never opened (that would wait for a writer for ever); a
// database whose rows read only in part is reported damaged, not taken for a shorter list.
TEST_F(TagStoreFile, APipeOrAPartlyReadableDatabaseIsNoListOfTags)
{
    const QString pipe = path("pipe.mdb");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    TagStore piped(pipe);
    EXPECT_EQ(piped.readAll(), std::nullopt);
    EXPECT_EQ(piped.status(), TagStore::Status::NotTagDatabase);

    const QString damaged = path("damaged.mdb");
    ASSERT_TRUE(TagStore(damaged).create());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows-test");
        db.setDatabaseName(damaged);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(db.transaction());
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(q.exec(QString("INSERT INTO Table1 VALUES (%1, %1, %1)").arg(i)));
        ASSERT_TRUE(db.commit());
    }
    QSqlDatabase::removeDatabase("rows-test");
    // One of the last pages of rows is overwritten.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(18);
    const qint64 pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    ASSERT_GT(file.size(), 4 * pageSize);
    ASSERT_TRUE(file.seek(file.size() - 2 * pageSize));
    file.write(QByteArray(pageSize, '\xEE'));
    file.close();

    const QByteArray before = bytesOf(damaged);
    TagStore store(damaged);
    EXPECT_EQ(store.readAll(), std::nullopt);
    EXPECT_EQ(store.readFirst(10), std::nullopt);   // also when the rows shown lie before the damage
    EXPECT_EQ(store.status(), TagStore::Status::Failed);
    EXPECT_TRUE(store.errorText().contains("damaged")) << store.errorText().toStdString();
    // A file that reads as damaged is never written to.
    EXPECT_FALSE(store.append({1, 2, 3}));
    EXPECT_FALSE(store.clearTags());
    EXPECT_TRUE(store.errorText().contains("damaged")) << store.errorText().toStdString();
    EXPECT_EQ(bytesOf(damaged), before);
}

// A refusal is promised within about a second; three leave room for a loaded machine, and a
// call that keeps the window waiting five seconds fails.
constexpr qint64 kRefusalBoundMs = 3000;

// What each call of a tag store on one file gave: whether it succeeded, what it said, and the
// longest time one call took.
struct StoreCalls {
    QList<bool> succeeded;
    QStringList messages;
    qint64 longestMs = 0;
};

StoreCalls readAndWrite(const QString& file)
{
    TagStore store(file);
    StoreCalls calls;
    const auto timed = [&](const std::function<bool()>& call) {
        QElapsedTimer clock;
        clock.start();
        calls.succeeded << call();
        calls.longestMs = std::max(calls.longestMs, clock.elapsed());
        calls.messages << store.errorText();
    };
    timed([&] { return store.readAll().has_value(); });
    timed([&] { return store.timeOfTag(1).has_value(); });
    timed([&] { return store.append({1, 2, 3}); });
    timed([&] { return store.clearTags(); });
    return calls;
}

// The watch on the temporary folder that the next test relies on: a file there made and removed
// at once shows, as does one only read in a sub-folder; the excepted folder is left out.
TEST_F(TagStoreFile, TheTemporaryFolderWatchSeesAFileOpenForAMoment)
{
    const QString temporary = QFileInfo(QDir::tempPath()).canonicalFilePath();
    QTemporaryDir sub;
    ASSERT_TRUE(sub.isValid());
    const QString read = QFileInfo(sub.path()).canonicalFilePath() + "/read.txt";
    const auto touch = [](const QString& file, QIODevice::OpenMode mode) {
        QFile f(file);
        ASSERT_TRUE(f.open(mode)) << file.toStdString();
    };
    touch(read, QIODevice::WriteOnly);

    test::TemporaryFilesHeld temporaryFiles(temporary, dir.path());
    const QString made = temporary + "/made-and-removed.tmp";
    touch(made, QIODevice::WriteOnly);
    QFile::remove(made);
    touch(read, QIODevice::ReadOnly);
    touch(path("excepted.txt"), QIODevice::WriteOnly);
    EXPECT_EQ(temporaryFiles.stop(), (QStringList{made, read}));
}

// A file whose tag table is a view or carries triggers runs statements of its own: an endless
// one kept the window waiting while SQLite filled the temporary folder. Such a file is refused
// as damaged at once, for reading and for writing, and left as it is; SQLite holds no file in the
// temporary folder meanwhile.
TEST_F(TagStoreFile, ATagTableThatRunsStatementsOfItsOwnIsRefusedAsDamaged)
{
    const QString rows = R"(SELECT x AS "ClipNum", x AS "framenum", x AS "time" FROM)";
    const QString numbers = "CREATE TABLE n (x INTEGER)";
    const QString thousandNumbers =
        "INSERT INTO n WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000) SELECT x FROM c";
    const QString endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)";
    const struct { const char* name; QStringList statements; } cases[] = {
        {"view over an endless recursive query",
         {"CREATE VIEW Table1 AS " + endless + " " + rows + " c"}},
        {"view over a huge cross join",
         {numbers, thousandNumbers,
          R"(CREATE VIEW table1 AS SELECT a.x AS "ClipNum", b.x AS "framenum", c.x AS "time" FROM n a, n b, n c)"}},
        {"table with triggers",
         {R"(CREATE TABLE Table1 ("ClipNum" INTEGER, "framenum" INTEGER, "time" INTEGER))", numbers,
          "INSERT INTO Table1 VALUES (1, 2, 3)",
          "CREATE TRIGGER grow AFTER INSERT ON Table1 BEGIN INSERT INTO n " + endless + " SELECT x FROM c; END",
          "CREATE TRIGGER wipe BEFORE DELETE ON TABLE1 BEGIN INSERT INTO n " + endless + " SELECT x FROM c; END"}},
    };
    const QStringList temporaryBefore = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString(c.name).replace(' ', '-') + ".mdb");
        runStatements(file, c.statements);
        const QByteArray before = bytesOf(file);

        test::TemporaryFilesHeld temporaryFiles(QDir::tempPath(), dir.path());
        const StoreCalls calls = endsInTime([file] { return readAndWrite(file); });
        EXPECT_EQ(temporaryFiles.stop(), QStringList{});
        EXPECT_EQ(calls.succeeded, (QList<bool>{false, false, false, false}));
        EXPECT_LT(calls.longestMs, kRefusalBoundMs);
        for (const QString& message : calls.messages) {
            EXPECT_TRUE(message.startsWith("The tag database " + file + " could not be used: it is damaged"))
                << message.toStdString();
        }
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QFileInfo(file).fileName() + "-"), QStringList{});
    }
    EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), temporaryBefore);
}

// Whatever a file attaches to its tag table runs inside a write's single steps, where the work
// bound never looks: two checks over long texts kept each tag set waiting for over a minute. A
// tag is written only into a tag table with the three tag columns and nothing attached; any other
// is still read, but writing to it is refused as damaged at once, naming what the table carries,
// and the file is left as it is.
TEST_F(TagStoreFile, AWriteRunsOnlyOnTheTagTableThisProgramMakes)
{
    const QString longSearch = "instr(printf('%.*c', 999999, 'a'), printf('%.*c', 499999, 'a') || 'b')";
    const QString table = R"(CREATE TABLE Table1 ("ClipNum" INTEGER, "framenum" INTEGER, "time" INTEGER)";
    const struct { const char* name; QStringList statements; const char* carried; } cases[] = {
        {"checks over long texts", {table + ", CHECK (" + longSearch + " = 0), CHECK (" + longSearch + " < 1))"},
         "checks of its own"},
        {"column default",
         {R"(CREATE TABLE Table1 ("ClipNum" INTEGER, "framenum" INTEGER DEFAULT (printf('%.*c', 999, 'a')), )"
          R"("time" INTEGER))"},
         "defaults or constraints on its columns"},
        {"key column", {R"(CREATE TABLE Table1 ("ClipNum" INTEGER PRIMARY KEY, "framenum" INTEGER, "time" INTEGER))"},
         "defaults or constraints on its columns"},
        {"computed column", {table + R"(, twice INTEGER AS ("time" * 2) STORED))"}, "computed columns"},
        {"column of its own", {table + ", note TEXT)"}, "columns of its own"},
        {"index on an expression", {table + ")", R"(CREATE INDEX twice ON Table1 ("time" * 2))"}, "indexes of its own"},
        {"partial index", {table + ")", R"(CREATE INDEX later ON Table1 ("time") WHERE "time" > 1000)"},
         "indexes of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString(c.name).replace(' ', '-') + ".mdb");
        runStatements(file, c.statements);
        const QByteArray before = bytesOf(file);

        const auto outcomes = endsInTime([file] {
            TagStore store(file);
            const bool read = store.readAll().has_value();
            QStringList messages;
            const bool appended = store.append({1, 2, 3});
            messages << store.errorText();
            const bool cleared = store.clearTags();
            messages << store.errorText();
            return std::pair{QList<bool>{read, appended, cleared}, messages};
        });
        EXPECT_EQ(outcomes.first, (QList<bool>{true, false, false}));
        for (const QString& message : outcomes.second) {
            EXPECT_EQ(message, "The tag database " + file + " could not be used: it is damaged (its tag table carries "
                                   + c.carried + ")");
        }
        EXPECT_TRUE(bytesOf(file) == before) << "the file was written";
    }
}

// Another tool's tag table with the same columns is written, however its statement is spelt and
// in whatever order it holds the three columns: tags go into the columns of their names.
TEST_F(TagStoreFile, ATagTableOfAnotherToolWithTheSameColumnsIsWritten)
{
    const char* const tables[] = {
        "CREATE TABLE Table1 (ClipNum INTEGER, framenum INTEGER, time INTEGER)",
        "create table TABLE1 (clipnum integer, FrameNum integer, Time integer)",
        "CREATE TABLE [Table1] ([ClipNum] INTEGER, `framenum` INTEGER, 'time' INTEGER)",
        "CREATE TABLE \"Table1\" (\n  ClipNum  INTEGER ,\n  framenum INTEGER,\n  time INTEGER\n)",
        "CREATE TABLE Table1 (time INTEGER, ClipNum INTEGER, framenum INTEGER)",
        "CREATE TABLE Table1 (framenum INTEGER, time INTEGER, ClipNum INTEGER)",
        "CREATE TABLE Table1 (ClipNum INTEGER, time INTEGER, framenum INTEGER)",
        "CREATE TABLE Table1 (Time integer, FrameNum integer, clipnum integer)",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const QString file = path("other-tool.mdb");
        QFile::remove(file);
        runStatements(file, {table, "INSERT INTO Table1 (ClipNum, framenum, time) VALUES (1, 25, 1000)"});
        TagStore store(file);
        EXPECT_TRUE(store.append({2, 50, 2000})) << store.errorText().toStdString();
        EXPECT_EQ(store.readAll(), (QList<TagRow>{{1, 25, 1000}, {2, 50, 2000}}));
        EXPECT_TRUE(store.clearTags()) << store.errorText().toStdString();
        EXPECT_EQ(store.readAll(), QList<TagRow>{});
    }
}

// A tag database in WAL mode (another program's choice) is read with the tags its WAL holds, and
// reading leaves nothing beside it: no "-shm" or "-wal" file appears, none is changed.
TEST_F(TagStoreFile, AWalDatabaseIsReadWholeAndNothingIsLeftBesideIt)
{
    const QString writing = path("writing.mdb");
    const QString copied = path("copied.mdb");
    ASSERT_TRUE(TagStore(writing).create());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "wal-writer");
        db.setDatabaseName(writing);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA journal_mode = WAL"));
        ASSERT_TRUE(q.exec("INSERT INTO Table1 VALUES (1, 25, 1000), (2, 50, 2000)"));
        // While the writer stays open its committed tags are in the WAL alone: copied as they
        // are, they come as another computer's files would.
        ASSERT_TRUE(QFile::copy(writing, copied));
        ASSERT_TRUE(QFile::copy(writing + "-wal", copied + "-wal"));
    }
    QSqlDatabase::removeDatabase("wal-writer");   // its WAL goes into the file, which stays in WAL mode

    for (const QString& file : {copied, writing}) {
        SCOPED_TRACE(file.toStdString());
        const QString name = QFileInfo(file).fileName();
        const QStringList before = QDir(dir.path()).entryList({name + "*"}, QDir::Files);
        const QByteArray walBefore = bytesOf(file + "-wal");
        TagStore store(file);
        EXPECT_EQ(store.readAll(), (QList<TagRow>{{1, 25, 1000}, {2, 50, 2000}})) << store.errorText().toStdString();
        EXPECT_EQ(store.timeOfTag(2), 2000);
        EXPECT_EQ(QDir(dir.path()).entryList({name + "*"}, QDir::Files), before);
        EXPECT_EQ(bytesOf(file + "-wal"), walBefore);
    }
}

// Whatever else a file could make SQLite do, a statement on it ends at the connection's work
// bound and says so.
TEST_F(TagStoreFile, AStatementThatDoesNotEndStopsAtTheWorkBound)
{
    ASSERT_TRUE(TagStore(path("tags.mdb")).create());
    const auto outcome = endsInTime([file = path("tags.mdb")] {
        GuardedSqlite connection(file, true);
        QSqlQuery query(connection.db());
        const bool ran = query.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
        return std::pair{ran, connection.ranTooLong()};
    });
    EXPECT_FALSE(outcome.first);
    EXPECT_TRUE(outcome.second);

    // Many more tags than a recording gets read and take more far within it.
    runStatements(path("tags.mdb"), {"INSERT INTO Table1 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                     "LIMIT 100000) SELECT x, x, x FROM c"});
    TagStore store(path("tags.mdb"));
    ASSERT_TRUE(store.append({0, 0, 0})) << store.errorText().toStdString();
    const auto rows = store.readAll();
    ASSERT_TRUE(rows) << store.errorText().toStdString();
    EXPECT_EQ(rows->size(), 100001);
}

} // namespace
} // namespace kestrova
