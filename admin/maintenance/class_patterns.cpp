/*
 * Nulls para.flh1 and writes the main-class patterns into the first 22 rows by id. The constructor
 * clears the column and lists those rows' ids; each write(i) then stores classPattern(i) into the
 * i-th listed row, so rows past that list stay Null.
 */
#include "admin/maintenance/class_patterns.h"

#include "common/db/database.h"

namespace folium::admin {

ClassPatternRewrite::ClassPatternRewrite(db::Database& db) : m_db(db) {
    m_db.execute(QStringLiteral("update para set flh1=null"));
    const db::ResultTable rows =
        m_db.select(QStringLiteral("select top 22 id from para order by id"));
    for (int i = 0; i < rows.rowCount(); ++i) m_ids << rows.row(i).integer(0);
}

void ClassPatternRewrite::write(int i) {
    // Past the listed rows the call throws and names the pattern: with 10 rows, i = 11 names "K%".
    // The rows already written keep their patterns.
    if (i < 1 || i > rowCount())
        throw db::DbError(QStringLiteral("参数表只有%1行，第%2个分类号（%3）没有对应的行。")
                              .arg(rowCount())
                              .arg(i)
                              .arg(classPattern(i)));
    m_db.execute(QStringLiteral("update para set flh1=? where id=?"), {classPattern(i), m_ids.at(i - 1)});
}

QString classPattern(int i) {
    if (i < 1 || i > kClassCount) return {};
    return QLatin1Char(kClassLetters[i - 1]) + QStringLiteral("%");
}

}  // namespace folium::admin
