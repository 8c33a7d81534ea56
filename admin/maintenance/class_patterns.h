#pragma once
// The main-class patterns of para.flh1: the 22 main classes of the Chinese
// Library Classification, "A%" … "Z%", one a row in the first 22 rows of para
// (id order), Null in every other row. The printing forms' class lists read them.
//
//   ClassPatternRewrite run(db);      // flh1 emptied, the first 22 rows found
//   if (run.rowCount() == 0) refuse();
//   for (int i = 1; i <= kClassCount; ++i) run.write(i);   // throws past the last row

#include "common/classes/class_letters.h"

#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::admin {

class ClassPatternRewrite {
public:
    // Sets flh1 to Null in every row and reads the ids of the first 22 rows.
    // Throws db::DbError.
    explicit ClassPatternRewrite(db::Database& db);

    int rowCount() const { return int(m_ids.size()); }

    // Pattern i (1 … 22) into row i. Throws db::DbError, also when para has no
    // row i (the rows before keep their patterns).
    void write(int i);

private:
    db::Database& m_db;
    QList<qint64> m_ids;
};

// Pattern i: letter i followed by "%".
QString classPattern(int i);

}  // namespace folium::admin
