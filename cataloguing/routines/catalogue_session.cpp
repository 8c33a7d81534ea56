#include "cataloguing/routines/catalogue_session.h"

#include "common/db/database.h"
#include "common/db/rows/number_lengths.h"
#include "common/db/row.h"

namespace folium::cat {

namespace {

// The operator's count in `column`: 5 when there is no row or the value is Null.
qint16 operatorCount(db::Database& db, const char* sql, qint16 userId) {
    const db::ResultTable t = db.select(QString::fromLatin1(sql), {userId});
    if (t.rowCount() == 0 || t.row(0).isNull(0)) return 5;
    return t.row(0).int16(0);
}

}  // namespace

Outcome<qint16> LoadUserParams(db::Database& db, CatalogueSession& session) {
    Outcome<qint16> out;
    try {
        // No row, or a row 1 without a length, gives the default length.
        const QStringList column{QStringLiteral("hmcd")};
        const QVariantList length{db::readNumberLength(db, db::NumberLength::BookBarcode).value_or(QVariant())};
        const db::Row row(column, length);
        out.value = row.isNull(0) ? 7 : row.int16(0);
        session.maxRnt = operatorCount(db, "select maxrnt from [user] where id=?", session.userId);
        session.zRnt = operatorCount(db, "select zrnt from [user] where id=?", session.userId);
    } catch (const db::DbError& e) {
        out.notice = plain(e.message());
    }
    return out;
}

}  // namespace folium::cat
