#include "cataloguing/routines/control_number.h"

#include "common/db/rows/control_numbers.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace folium::cat {

namespace {

constexpr qint32 kLargest = std::numeric_limits<qint32>::max();

// Inside a transaction: every saver takes the control-number lock before reading
// the largest number, so a second saver waits until this one has committed.
void lockControlNumbers(db::Database& db) {
    if (db.transactionDepth() > 0) db::lockNamed(db, QString::fromLatin1(kControlNumberLock));
}

// Whether `text` is written as a whole number the way PostgreSQL's cast reads one:
// blanks around, an optional sign, digits.
bool writtenAsInteger(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) t.remove(0, 1);
    if (t.isEmpty()) return false;
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The value of a whole number in 32 bits; none when it is too big for them.
std::optional<qint32> as32Bits(const QString& text) {
    QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    while (t.size() > 1 && t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    if (t.size() > 10) return std::nullopt;
    const qint64 n = negative ? -t.toLongLong() : t.toLongLong();
    if (n < std::numeric_limits<qint32>::min() || n > kLargest) return std::nullopt;
    return qint32(n);
}

// The largest number and the row that holds it: the record's control number as
// stored (sm), or a row naming one.
struct Largest {
    qint32 number = 0;
    QString table = QStringLiteral("sm");
    QString column = QStringLiteral("kzh");
    QString kzh;
};

QString recordTitle(db::Database& db, const QString& kzh) {
    return db.scalar(QStringLiteral("select sm from sm where kzh = ?"), {kzh}).toString().trimmed();
}

// The largest control number of the catalogue (none on an empty one); a control
// number that is no number ("12x", "12.5", "") or too big for one is refused, named.
std::optional<Largest> largestControlNumber(db::Database& db) {
    const db::ControlNumbers n = db::readControlNumbers(db);
    std::optional<Largest> largest;
    auto take = [&](const QString& kzh) {
        if (!writtenAsInteger(kzh)) throw db::DbError(QStringLiteral("书目控制号“%1”不是整数").arg(kzh));
        const std::optional<qint32> value = as32Bits(kzh);
        if (!value)
            throw db::DbError(QStringLiteral("书目“%1”的控制号“%2”超出了整数的范围（%3至%4）")
                                  .arg(recordTitle(db, kzh), kzh,
                                       QString::number(std::numeric_limits<qint32>::min()), QString::number(kLargest)));
        if (!largest || *value > largest->number) largest = Largest{.number = *value, .kzh = kzh};
    };
    for (const QString& kzh : n.others) take(kzh);
    if (!n.largestDigits.isEmpty()) take(n.largestDigits);
    return largest;
}

// How staff find the row holding the control number: the record's title, or the
// kind of row and its barcode (and a book type's name).
QString holderOf(db::Database& db, const Largest& l) {
    if (l.table == QLatin1String("sm")) return QStringLiteral("书目“%1”").arg(recordTitle(db, l.kzh));
    struct Kind {
        const char* table;
        const char* name;
        const char* typeColumn;  // a book type's name, when the row has one
    };
    static const Kind kinds[] = {
        {"scxx", "图书", nullptr},
        {"tscc", "剔旧图书", nullptr},
        {"tsdy", "图书类型", "lb"},
    };
    for (const Kind& k : kinds) {
        if (l.table != QLatin1String(k.table)) continue;
        const QString type = k.typeColumn ? QString::fromLatin1(k.typeColumn) : QStringLiteral("''");
        const db::ResultTable row = db.select(
            QStringLiteral("select top 1 tmh, %1 from %2 where %3 = ? order by tmh").arg(type, l.table, l.column), {l.kzh});
        const QString barcode = row.rowCount() ? row.value(0, 0).toString().trimmed() : QString();
        const QString typeName = row.rowCount() ? row.value(0, 1).toString().trimmed() : QString();
        QString text = QString::fromUtf8(k.name);
        if (k.typeColumn) text += QStringLiteral("“%1”").arg(typeName);
        return text + QStringLiteral("，条形码“%1”").arg(barcode);
    }
    return QStringLiteral("表%1中控制号为“%2”的行").arg(l.table, l.kzh);
}

}  // namespace

Outcome<QString> GetControlNo(db::Database& db, CatalogueSession& s) {
    try {
        lockControlNumbers(db);
        std::optional<Largest> largest = largestControlNumber(db);
        // Read after the records: a record deleted meanwhile left its weeded copies
        // behind before it went.
        if (const std::optional<db::NamedControlNumber> named = db::largestNamedControlNumber(db);
            named && (!largest || named->number > largest->number))
            largest = Largest{named->number, named->table, named->column, named->kzh};
        // The next number is a 32-bit one like the numbers read: past the largest
        // there is none, and the row holding the largest is named for staff to renumber.
        if (largest && largest->number == kLargest)
            throw db::DbError(QStringLiteral("控制号%1已是最大，没有更大的号可给新书目；占用它的是%2")
                                  .arg(QString::number(kLargest), holderOf(db, *largest)));
        s.curKzh = largest ? largest->number + 1 : 1;
        return {QString::number(s.curKzh), std::nullopt};
    } catch (const db::DbError& e) {
        return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号错误：") + e.message())};
    }
}

}  // namespace folium::cat
