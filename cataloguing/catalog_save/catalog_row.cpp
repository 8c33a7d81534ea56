#include "cataloguing/catalog_save/catalog_row.h"

#include "cataloguing/catalog_save/catalog_routines.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/row_as_read.h"
#include "cataloguing/editor/value_parsers.h"
#include "cataloguing/routines/control_number.h"
#include "common/money/money.h"
#include "cataloguing/marc/marc_error.h"
#include "common/platform/clock.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace folium::catsave {

namespace {

// Subfields that fill a text column: tag, code, column.
struct TextSource {
    const char* tag;
    const char* code;
    const char* column;
};
constexpr TextSource kTextSources[] = {
    {"010", "a", "isbn"}, {"200", "a", "sm"},  {"200", "f", "zzmc"}, {"210", "a", "cbd"},
    {"210", "c", "cbs"},  {"210", "d", "cbn"}, {"215", "a", "ym"},   {"215", "c", "lx"},
    {"215", "d", "kb"},   {"215", "e", "fj"},  {"225", "a", "csm"},  {"225", "f", "cszz"},
    {"330", "a", "fz"},   {"690", "a", "flh"},
};

// The digits and points of a typed price, read as an amount; a text
// without digits is 0.
Money parsePrice(const QString& text, QList<Notice>* notices) {
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return {};
    const auto price = editor::ParsePrice(text);
    if (price.notice && notices) notices->append(*price.notice);
    return price.value;
}

// An 801$c the date parser accepts (year, month and day with "-", "/" or
// "."), read by ParseDate; anything else is today.
QDate cataloguingDate(const QString& text, const QDate& today) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const auto m = form.match(text.trimmed());
    if (m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid())
        return editor::ParseDate(text);
    return today;
}

// The 001 row of the table, or -1.
int controlRow(const marc::MarcFieldTable& table) {
    for (int i = 0; i < table.rowCount(); ++i)
        if (table.row(i).tag == QLatin1String("001")) return i;
    return -1;
}

// Rewrites the row of `kzh` with the written columns of `v`, comparing every
// column the window read with what the row holds now (a column read but not
// written, such as bc for the MARC editor, is compared only).
void rewriteAsRead(db::Database& db, const QString& kzh, const QStringList& written, const QVariantMap& v,
                   const QVariantMap& asRead) {
    if (asRead.isEmpty())
        throw db::DbError(QStringLiteral("CreateCatalogRecord: no row as read for control number %1").arg(kzh),
                          QStringLiteral("sm"));
    db::UpdateAsRead update(QStringLiteral("sm"), {QStringLiteral("kzh")}, {kzh});
    for (const QString& c : catalogueColumns()) {
        const auto read = asRead.constFind(c);
        const bool wasRead = read != asRead.cend();
        if (c == QLatin1String("kzh") || !written.contains(c)) {
            if (wasRead) update.check(c, *read);
        } else if (wasRead) {
            update.set(c, *read, v.value(c));
        } else {
            update.write(c, v.value(c));
        }
    }
    update.run(db);
}

}  // namespace

const QStringList& catalogueColumns() {
    static const QStringList columns = {
        "kzh", "sm", "zzmc", "isbn", "cbd", "cbs", "cbn", "bc",  "csm", "cszz", "flh",  "zch",  "fzqfh",
        "zzm", "lx", "kb",   "yz",   "jg",  "ym",  "fz",  "fj", "ztc", "czy",  "bmrq", "marc", "bkcnt",
    };
    return columns;
}

QVariantMap MarcColumns(const marc::MarcFieldTable& table, const QDate& today, QList<Notice>* notices) {
    QVariantMap v;
    // What a record without the field stores.
    for (const TextSource& s : kTextSources) v.insert(QString::fromLatin1(s.column), QString());
    v.insert(QStringLiteral("jg"), Money().toDbValue());
    v.insert(QStringLiteral("yz"), QStringLiteral("chi"));
    v.insert(QStringLiteral("bmrq"), today);

    // The first row of a tag and code gives its column; later ones (a second author,
    // a second ISBN) leave it, as the simple editor writes its values into that row.
    QSet<QString> given;
    const auto first = [&](const marc::MarcRow& row) {
        const QString pair = row.tag + QLatin1Char('$') + row.code;
        if (given.contains(pair)) return false;
        given.insert(pair);
        return true;
    };
    for (const marc::MarcRow& row : table.rows()) {
        if (!first(row)) continue;
        for (const TextSource& s : kTextSources)
            if (row.tag == QLatin1String(s.tag) && row.code == QLatin1String(s.code))
                v.insert(QString::fromLatin1(s.column), row.data);
        if (row.tag == QLatin1String("010") && row.code == QLatin1String("d"))
            v.insert(QStringLiteral("jg"),
                     row.data.isEmpty() ? Money().toDbValue() : parsePrice(row.data, notices).toDbValue());
        else if (row.tag == QLatin1String("101") && row.code == QLatin1String("a"))
            v.insert(QStringLiteral("yz"), row.data.isEmpty() ? QStringLiteral("chi") : row.data);
        else if (row.tag == QLatin1String("801") && row.code == QLatin1String("c"))
            v.insert(QStringLiteral("bmrq"), cataloguingDate(row.data, today));
    }
    return v;
}

QString RecordClassNumber(const marc::MarcFieldTable& table) {
    for (const marc::MarcRow& row : table.rows())
        if (row.tag == QLatin1String("690") && row.code == QLatin1String("a")) return row.data;
    return {};
}

CatalogRecordResult CreateCatalogRecord(db::Database& db, cat::CatalogueSession& session,
                                        marc::MarcFieldTable& table, marc::Leader& leader,
                                        const CatalogRecordRequest& request) {
    CatalogRecordResult result;
    const bool isNew = request.kzh.isEmpty() || request.kzh == QLatin1String("0");
    const int row001 = controlRow(table);
    const QString old001 = row001 >= 0 ? table.row(row001).data : QString();
    const marc::Leader oldLeader = leader;
    try {
        // A row left under "0" goes, unless copies still name it (the database keeps it then).
        if (request.kzh == QLatin1String("0"))
            db.execute(QStringLiteral("delete from sm where kzh=? and not exists (select 1 from scxx where scxx.kzh = sm.kzh)"),
                       {QStringLiteral("0")});

        QVariantMap v = MarcColumns(table, platform::clock().today(), &result.notices);
        // Author number and subject words are read before the catalogue is locked.
        const auto zzm = GetZzm(db, v.value("zzmc").toString());
        if (zzm.notice) result.notices.append(*zzm.notice);
        v.insert("zzm", zzm.value);
        const auto ztc = GetZtc(db, v.value("flh").toString());
        if (ztc.notice) result.notices.append(*ztc.notice);
        v.insert("ztc", ztc.value);
        v.insert("czy", session.operatorName);
        v.insert("fzqfh", QStringLiteral(""));
        v.insert("bkcnt", 0);
        for (auto it = request.columns.cbegin(); it != request.columns.cend(); ++it)
            if (it.key() != QLatin1String("kzh") && it.key() != QLatin1String("zch")) v.insert(it.key(), it.value());
        // These three are stored as the empty text when there is nothing, never as Null.
        for (const char* column : {"fzqfh", "zzm", "ztc"})
            if (v.value(column).toString().isEmpty()) v.insert(column, QStringLiteral(""));

        db::Transaction tx(db);
        QString kzh = request.kzh;
        if (isNew) {
            const auto number = cat::GetControlNo(db, session);
            if (number.notice) result.notices.append(*number.notice);
            kzh = number.value;
            if (kzh == QLatin1String("0")) return result;  // rolled back: nothing written
        }
        v.insert("kzh", kzh);
        // The sequence number is drawn after the control number, under the
        // same lock, so two titles of one class saved at once get two numbers.
        if (request.newSequence) {
            const auto zch = get_zch(db, v.value("flh").toString());
            if (zch.notice) result.notices.append(*zch.notice);
            v.insert("zch", QString::number(zch.value));
        } else {
            v.insert("zch", request.hitZch.isNull() ? QVariant(QString()) : QVariant(request.hitZch.toString()));
        }
        if (row001 >= 0) table.row(row001).data = kzh;
        const QString marcText = table.MakeMarcRecord(leader);
        v.insert("marc", marcText);

        QStringList columns = catalogueColumns();
        if (!request.columns.contains(QStringLiteral("bc"))) columns.removeAll(QStringLiteral("bc"));
        if (!isNew) {
            columns.removeAll(QStringLiteral("bkcnt"));
            rewriteAsRead(db, kzh, columns, v, request.asRead);
        } else {
            QVariantList binds;
            for (const QString& c : columns) binds << v.value(c);
            db.execute(QStringLiteral("insert into sm (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                       binds);
        }
        // The row as written, read before the transaction ends.
        result.kzh = kzh;
        ReadRowAsWritten(db, result);
        tx.commit();
        result.written = true;
        return result;
    } catch (const std::exception& e) {
        result.kzh.clear();
        result.saved = {};
        result.row.clear();
        result.rowChanged = dynamic_cast<const db::RowChangedError*>(&e) != nullptr;
        QString reason;
        if (const auto* d = dynamic_cast<const db::DbError*>(&e))
            reason = d->message();
        else if (const auto* m = dynamic_cast<const marc::MarcError*>(&e))
            reason = m->message();
        else
            reason = QString::fromUtf8(e.what());
        // Another workstation's change is the caller's to tell, once it has read the row anew.
        if (!result.rowChanged) result.notices.append(info(QString::fromUtf8(kCreateError) + reason));
        // Nothing was written: the record keeps what it held.
        if (row001 >= 0) table.row(row001).data = old001;
        leader = oldLeader;
        return result;
    }
}

void StoreCopyCount(db::Database& db, const QString& kzh) {
    db.select(QStringLiteral("select kzh from sm where kzh=?") + db.dialect().forUpdate(), {kzh});
    db.execute(QStringLiteral("update sm set bkcnt = (select count(*) from scxx where scxx.kzh = sm.kzh) where kzh=?"),
               {kzh});
}

void ReadRowAsWritten(db::Database& db, CatalogRecordResult& result) {
    result.saved = db::Recordset::open(db, QStringLiteral("select * from sm where kzh=?"), {result.kzh},
                                       QStringLiteral("sm"), {QStringLiteral("kzh")});
    result.row.clear();
    if (result.saved.recordCount() == 0) return;
    result.saved.moveFirst();
    for (int c = 0; c < result.saved.columnCount(); ++c) result.row << result.saved.value(c);
}

}  // namespace folium::catsave
