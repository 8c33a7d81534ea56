/*
 * Reads and writes the length kept in hmcd of the para row whose id is the NumberLength value, as
 * text for the form. readLengthText throws when that row is missing or its hmcd is Null, and trims
 * what it returns. saveNumberLength checks the text, then checks that the row exists, then writes
 * through UpdateAsRead only while hmcd still holds the value the form read.
 */
#include "number_length_store.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/guard/row_as_read.h"

namespace folium::admin {

namespace {

QString missingRow(db::NumberLength which) {
    return QStringLiteral("参数表中没有第 %1 行").arg(int(which));
}

}  // namespace

QString readLengthText(db::Database& db, db::NumberLength which) {
    const std::optional<QVariant> stored = db::readNumberLength(db, which);
    if (!stored) throw db::DbError(missingRow(which));
    if (stored->isNull()) throw db::DbError(QStringLiteral("para.hmcd: 无效使用 Null"));
    return stored->toString().trimmed();
}

void saveNumberLength(db::Database& db, db::NumberLength which, const QString& asRead, const QString& text) {
    // Digits only: a length has no sign, no point and no blank inside.
    const QString trimmed = text.trimmed();
    // At most nine digits, so toInt cannot overflow an int: 999999999 still fits in 32 bits, while
    // ten digits might not.
    bool ok = !trimmed.isEmpty() && trimmed.size() <= 9;
    for (const QChar c : trimmed) ok = ok && c >= u'0' && c <= u'9';
    const int value = ok ? trimmed.toInt() : 0;
    if (!ok) throw db::DbError(QStringLiteral("para.hmcd: 类型不匹配"));
    // A missing row is reported with its own message before any write is tried.
    if (db.scalar(QStringLiteral("select count(*) from para where id=?"), {int(which)}).toInt() == 0)
        throw db::DbError(missingRow(which));
    db::UpdateAsRead(QStringLiteral("para"), {QStringLiteral("id")}, {int(which)})
        .set(QStringLiteral("hmcd"), asRead, value)
        .run(db);
}

}  // namespace folium::admin
