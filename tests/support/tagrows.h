#pragma once
// A tag database of very many tags at once: tags 1..count appended to one that TagStore::create
// made, tag N at N seconds (frame N x 25), in one statement.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace kestrova::test {

inline bool appendNumberedTags(const QString& database, int count)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "numbered-tags");
        db.setDatabaseName(database);
        ok = db.open()
             && QSqlQuery(db).exec(QString("INSERT INTO Table1 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT "
                                           "x + 1 FROM c LIMIT %1) SELECT x, x * 25, x * 1000 FROM c")
                                       .arg(count));
    }
    QSqlDatabase::removeDatabase("numbered-tags");
    return ok;
}

} // namespace kestrova::test
