/*
 * Searches tsm or sm for rows that carry a MARC record text. A search is first checked by
 * CheckMarcSearch. It then becomes either one SQL statement with a TOP bind (BuildMarcSearch and
 * RunMarcSearch) or a key-order search for paging (MarcKeySearch and MarcSearchLimit); both take
 * the same rows in the same order. Both paths share the column map, the list columns and the
 * record key, and they reject unreadable counts and dates with SearchError. The record texts are
 * then read by key in groups of kMarcBatch.
 */
#include "record_search.h"

#include "common/db/database.h"
#include "common/text/typed_integer.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace folium::marcbatch {

QStringList MarcSearchKeyNames() {
    // Index i of this list is MarcSearchKey value i.
    return {QStringLiteral("题　名"), QStringLiteral("著　者"), QStringLiteral("ISBN"),   QStringLiteral("控制号"),
            QStringLiteral("分类号"), QStringLiteral("丛书名"), QStringLiteral("编目时间"), QStringLiteral("全部数据")};
}

namespace {

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // NaN and infinity are refused as well, so the check passes only finite numbers such as " 12.5
    // ".
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The count as a whole number, read as every form reads typed whole numbers.
int maxCount(const QString& text) {
    qint16 count = 0;
    try {
        // The count must fit in 16 bits. Anything above 32767 fails with the conversion's own
        // message, and fractions are rounded with halves going to the even number, so "12.5" gives
        // 12 and "13.5" gives 14.
        count = toInteger16(text);
    } catch (const ConversionError& e) {
        throw SearchError(e.message());
    }
    if (count < 0) throw SearchError(QStringLiteral("TOP 子句包含无效的值"));
    return count;
}

// A date in the workstation's short-date form, perhaps with a time of day.
QDate typedDate(const QString& text) {
    // The \2 backreference forces both date separators to be the same character, so "2005-3/1" is
    // refused. The time of day, with seconds optional, is allowed only after whitespace.
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // A time is checked for validity but then dropped. "2005/3/2 10:15" searches from
        // 2005-03-02 on, and missing seconds read as 0.
        const bool timeOk = m.captured(5).isEmpty() ||
                            QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt()).isValid();
        if (date.isValid() && timeOk) return date;
    }
    throw SearchError(QStringLiteral("类型不匹配"));
}

const char* columnOf(MarcSearchKey key) {
    // The date key and the all-data key have no text column, so they map to nullptr, which
    // MarcSearchColumn turns into an empty column.
    switch (key) {
    case MarcSearchKey::Title: return "sm";
    case MarcSearchKey::Author: return "zzmc";
    case MarcSearchKey::Isbn: return "isbn";
    case MarcSearchKey::ControlNumber: return "kzh";
    case MarcSearchKey::ClassNumber: return "flh";
    case MarcSearchKey::Series: return "csm";
    case MarcSearchKey::CatalogueDate:
    case MarcSearchKey::All: break;
    }
    return nullptr;
}

}  // namespace

db::TextColumn MarcSearchColumn(bool pool, MarcSearchKey key) {
    const char* column = columnOf(key);
    if (!column) return {};
    return {pool ? QStringLiteral("tsm") : QStringLiteral("sm"), QString::fromLatin1(column)};
}

std::optional<MarcSearchRefusal> CheckMarcSearch(const MarcSearch& search) {
    // The text is checked before the count. The count is checked even for all data, although that
    // key never uses it.
    if (search.text.isEmpty() && search.key != MarcSearchKey::All)
        return MarcSearchRefusal{MarcSearchInput::Text, QString::fromUtf8(kSearchTextEmpty)};
    if (!number(search.maxCount)) return MarcSearchRefusal{MarcSearchInput::MaxCount, QString::fromUtf8(kSearchCountWrong)};
    return std::nullopt;
}

MarcSearchStatement BuildMarcSearch(const MarcSearch& search) {
    MarcSearchStatement out;
    QString sql = QStringLiteral("select ");
    if (search.key != MarcSearchKey::All) {
        // The TOP placeholder comes first in the statement, so its bind must be the first value in
        // binds.
        sql += QStringLiteral("top ? ");
        out.binds << maxCount(search.maxCount);
    }
    sql += MarcListColumns(search.pool).join(u',') + (search.pool ? QStringLiteral(" from tsm") : QStringLiteral(" from sm")) +
           QStringLiteral(" where marc is not null");
    if (const db::TextColumn searched = MarcSearchColumn(search.pool, search.key); !searched.column.isEmpty()) {
        // % and _ typed in the text are not escaped and keep acting as wildcards.
        const QString pattern = QStringLiteral("%") + search.text + QStringLiteral("%");
        if (db::patternFitsColumn(searched.table, searched.column, pattern)) {
            sql += QStringLiteral(" and ") + searched.column + QStringLiteral(" like ?");
            out.binds << pattern;
        } else {
            sql += QStringLiteral(" and ") + db::noRowCondition();
        }
    } else if (search.key == MarcSearchKey::CatalogueDate) {
        sql += QStringLiteral(" and bmrq >= ?");
        // A date that cannot be read throws here, so no statement is returned.
        out.binds << typedDate(search.text);
    }
    sql += search.pool ? QStringLiteral(" order by id") : QStringLiteral(" order by kzh");
    out.sql = sql;
    return out;
}

db::ResultTable RunMarcSearch(db::Database& db, const MarcSearch& search) {
    const MarcSearchStatement s = BuildMarcSearch(search);
    return db.select(s.sql, s.binds);
}

QString MarcRecordKey(bool pool) { return pool ? QStringLiteral("id") : QStringLiteral("kzh"); }

QStringList MarcListColumns(bool pool) {
    QStringList columns = QString::fromLatin1(kMarcListColumns).split(u',');
    // In the pool, id is appended so each listed row carries the key the texts are read by. In the
    // catalogue, kzh is already the first column.
    if (pool) columns << MarcRecordKey(pool);
    return columns;
}

db::KeyOrderSearch AllMarcRecords(bool pool) {
    db::KeyOrderSearch s;
    s.table = pool ? QStringLiteral("tsm") : QStringLiteral("sm");
    s.alias = QStringLiteral("a");
    s.key = MarcRecordKey(pool);
    // Only the catalogue's key, kzh, is marked as a text key.
    s.textKey = !pool;
    QStringList columns;
    for (const QString& c : MarcListColumns(pool)) columns << QStringLiteral("a.") + c;
    s.columns = columns.join(u',');
    // No index narrows it: nearly every row carries its record text.
    s.walked = {QStringLiteral("a.marc is not null"), {}};
    s.indexed = s.walked;
    return s;
}

db::KeyOrderSearch MarcKeySearch(db::Kind kind, const MarcSearch& search) {
    db::KeyOrderSearch s = AllMarcRecords(search.pool);
    if (search.key == MarcSearchKey::All) return s;
    // For a keyed search, the "marc is not null" filter moves to others, and walked then holds the
    // key's own condition.
    s.others = s.walked;
    if (search.key == MarcSearchKey::CatalogueDate) {
        s.walked = {QStringLiteral("a.bmrq >= ?"), {typedDate(search.text)}};
        s.indexed = s.walked;
        return s;
    }
    const db::TextColumn searched = MarcSearchColumn(search.pool, search.key);
    const QString pattern = QStringLiteral("%") + search.text + QStringLiteral("%");
    if (!db::patternFitsColumn(searched.table, searched.column, pattern)) {
        // Longer than the column: no record holds it, and none is read to find that out.
        s.walk = false;
        s.walked = s.indexed = {db::noRowCondition(), {}};
        return s;
    }
    // Read row by row, the column is written so that no index is used for it.
    s.walked = {QStringLiteral("(a.%1 || '') like ?").arg(searched.column), {pattern}};
    s.indexed = db::likeCondition(kind, searched.table, searched.column, pattern, QStringLiteral("a"));
    s.rangeRows = db::textRangeRows(kind);
    return s;
}

// -1 for all data; any other key returns the rounded count and throws as maxCount does.
int MarcSearchLimit(const MarcSearch& search) { return search.key == MarcSearchKey::All ? -1 : maxCount(search.maxCount); }

QHash<QString, QString> MarcTexts(db::Database& db, bool pool, const QVariantList& keys) {
    QHash<QString, QString> texts;
    const QString key = MarcRecordKey(pool);
    // With kMarcBatch at 200, a list of 405 keys takes three statements of 200, 200 and 5 keys.
    for (qsizetype at = 0; at < keys.size(); at += kMarcBatch) {
        const QVariantList batch = keys.mid(at, kMarcBatch);
        QStringList marks;
        marks.fill(QStringLiteral("?"), batch.size());
        const db::ResultTable rows = db.select(QStringLiteral("select %1, marc from %2 where marc is not null and %1 in (%3)")
                                                   .arg(key, pool ? QStringLiteral("tsm") : QStringLiteral("sm"),
                                                        marks.join(u',')),
                                               batch);
        // The hash is keyed by the key as text, so numeric ids and control numbers are looked up
        // the same way, and duplicate keys collapse into one entry.
        for (const QVariantList& row : rows.rows) texts.insert(row.value(0).toString(), row.value(1).toString());
    }
    return texts;
}

std::function<QStringList()> MarcBatches(db::Database& db, bool pool, MarcKeys keys) {
    // The returned function holds db by reference, so the database must outlive it. at counts the
    // keys taken so far.
    return [&db, pool, keys = std::move(keys), at = 0]() mutable {
        for (;;) {
            const QVariantList batch = keys(at, kMarcBatch);
            if (batch.isEmpty()) return QStringList();
            // at advances by the number of keys actually returned, which may be fewer than asked
            // for.
            at += int(batch.size());
            const QHash<QString, QString> texts = MarcTexts(db, pool, batch);
            QStringList out;
            // The texts are taken in the batch's order rather than the hash's, which keeps the
            // list's order.
            for (const QVariant& key : batch)
                if (const auto t = texts.constFind(key.toString()); t != texts.cend()) out << *t;
            // A batch whose records all lost their texts does not end the reading; the loop moves
            // on to the next batch, and only an empty key batch ends it.
            if (!out.isEmpty()) return out;
        }
    };
}

}  // namespace folium::marcbatch
