#pragma once
// The file editor's import of its record list into the copy-cataloguing pool:
// one new tsm row per non-empty entry, filled by MarcToRow and stored at once
// (a failure leaves the rows stored before it).
//
//   PoolImport import(db, operatorName);
//   for (i ...) import.add(records[i]);    // false for an empty entry
//   import.added();

#include "common/db/guard/recordset.h"
#include "common/notice/notice.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::marcbatch {

class PoolImport {
public:
    // Opens the empty recordset over tsm; throws db::DbError.
    PoolImport(db::Database& db, QString operatorName);

    // Adds and stores the row of one record (GBK bytes); false (nothing done)
    // for a blank entry. Throws db::DbError when the row cannot be stored.
    bool add(const QByteArray& record);
    int added() const { return m_added; }
    // What MarcToRow reported, in order.
    const QList<Notice>& notices() const { return m_notices; }

private:
    db::Recordset m_rs;
    QString m_operator;
    int m_added = 0;
    QList<Notice> m_notices;
};

}  // namespace folium::marcbatch
