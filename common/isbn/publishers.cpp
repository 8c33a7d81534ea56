/*
 * Keeps the rows of table chuban as Publisher values whose seven fields follow the order of
 * kPublisherColumns, the select text and the insert placeholders, so fields(), fromFields and
 * binds pass rows through position by position. Searches build their where clause only from fixed
 * column and operator lists and bind the caller's text. Writes check the row as it was read and
 * turn a unique-key refusal into the form's duplicate-prefix words. The entry checks and
 * CleanPublisherPrefixes share keptPrefix, so a prefix that CheckPublisher accepts is one the
 * clean-up keeps.
 */
#include "common/isbn/publishers.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/row_as_read.h"

namespace folium::isbn {

const QStringList kPublisherColumns = {
    QStringLiteral("cb_sbookno"), QStringLiteral("cb_publish"), QStringLiteral("cb_pplace"),
    QStringLiteral("cb_address"), QStringLiteral("cb_telno"),   QStringLiteral("cb_post"),
    QStringLiteral("cb_detail"),
};
const QStringList kPublisherSearchFields = {QStringLiteral("ISBN"), QStringLiteral("名称"), QStringLiteral("地址"),
                                            QStringLiteral("电话")};
const QStringList kPublisherCompareOps = {QStringLiteral(" = "), QStringLiteral(" <"), QStringLiteral(" >"),
                                          QStringLiteral(" Like")};

QStringList Publisher::fields() const { return {sbookno, publish, pplace, address, telno, post, detail}; }

Publisher Publisher::fromFields(const QStringList& f) {
    // Positions past the end of the list give empty fields, so a short list yields a publisher
    // with only its first fields set.
    auto at = [&](int i) { return i < f.size() ? f[i] : QString(); };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

namespace {

const QString kSelectAll = QStringLiteral(
    "select cb_sbookno,cb_publish,cb_pplace,cb_address,cb_telno,cb_post,cb_detail from chuban");

QList<Publisher> toPublishers(const db::ResultTable& t) {
    QList<Publisher> out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row row = t.row(i);
        QStringList f;
        // Each column is read as text in select order; fromFields ignores any past the seventh.
        for (int c = 0; c < row.columnCount(); ++c) f << row.text(c);
        out << Publisher::fromFields(f);
    }
    return out;
}

QVariantList binds(const Publisher& p) {
    QVariantList b;
    for (const QString& f : p.fields()) b << f;
    return b;
}

// A prefix another row holds (another workstation may have stored it just now)
// is refused with the form's own words.
template <typename Write>
void writeKeyed(Write write) {
    try {
        write();
    } catch (const db::DbError& e) {
        // Only a unique-key refusal is reworded; any other DbError is rethrown as it came.
        if (db::isUniqueKeyRefusal(e)) throw db::DbError(QString::fromUtf8(kDuplicatePrefix));
        throw;
    }
}

void insert(db::Database& db, const Publisher& p) {
    writeKeyed([&] {
        db.execute(QStringLiteral("insert into chuban (cb_sbookno,cb_publish,cb_pplace,cb_address,cb_telno,cb_post,"
                                  "cb_detail) values (?,?,?,?,?,?,?)"),
                   binds(p));
    });
}

}  // namespace

QList<Publisher> AllPublishers(db::Database& db) {
    return toPublishers(db.select(kSelectAll + QStringLiteral(" order by cb_sbookno")));
}

// columns runs parallel to kPublisherSearchFields: "名称" at index 1 maps to cb_publish. A field not
// found gives an empty TextColumn, which SearchPublishers refuses.
db::TextColumn PublisherSearchColumn(const QString& field) {
    static const QStringList columns = {QStringLiteral("cb_sbookno"), QStringLiteral("cb_publish"),
                                        QStringLiteral("cb_address"), QStringLiteral("cb_telno")};
    const int f = int(kPublisherSearchFields.indexOf(field.trimmed()));
    if (f < 0) return {};
    return {QStringLiteral("chuban"), columns[f]};
}

QList<Publisher> SearchPublishers(db::Database& db, const QString& field, const QString& op, const QString& text) {
    const db::TextColumn column = PublisherSearchColumn(field);
    if (column.column.isEmpty()) throw db::DbError(QStringLiteral("未知的查询项：%1").arg(field));
    const QString o = op.trimmed();
    QString sqlOp;
    // Only these operators and the fixed column names reach the SQL text. The trimmed search text
    // is a bound value, so with Like the caller supplies any wildcards.
    if (o == QLatin1String("=") || o == QLatin1String("<") || o == QLatin1String(">"))
        sqlOp = o;
    else if (o.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0)
        sqlOp = QStringLiteral("like");
    else
        throw db::DbError(QStringLiteral("未知的比较符：%1").arg(op));
    return toPublishers(db.select(kSelectAll + QStringLiteral(" where %1 %2 ? order by cb_sbookno")
                                                   .arg(column.column, sqlOp),
                                  {text.trimmed()}));
}

namespace {

// A prefix the program keeps: it begins with a digit and ends with "-"; the
// start of the program removes every other row.
bool keptPrefix(const QString& key) {
    // Only the first and last characters are checked: "7-04-" is kept, while "7-04", "A-04-" and
    // "-7-" are not.
    return !key.isEmpty() && key.front() >= QLatin1Char('0') && key.front() <= QLatin1Char('9') &&
           key.endsWith(QLatin1Char('-'));
}

}  // namespace

PublisherCheck CheckPublisher(Publisher& p) {
    const QString* required[] = {&p.sbookno, &p.publish, &p.pplace};
    for (int i = 0; i < 3; ++i)
        if (required[i]->isEmpty())
            return {info(QStringLiteral("输入内容不能为空，请重新输入!"), QStringLiteral("输入提示")), i};
    // The cut comes before the prefix checks, so "7-5006-123" becomes "7-5006-12" and is then
    // refused for not ending with "-".
    if (p.sbookno.size() > 9) p.sbookno = p.sbookno.left(9);
    if (!p.sbookno.contains(QLatin1Char('-')) || !keptPrefix(p.sbookno))
        return {info(QStringLiteral("ISBN输入错误，请重新输入!"), QStringLiteral("输入提示")), 0};
    return {};
}

PublisherCheck CheckSaveAsNew(Publisher& p, const QString& oldKey) {
    const QString* required[] = {&p.sbookno, &p.publish, &p.pplace};
    for (int i = 0; i < 3; ++i)
        if (required[i]->isEmpty())
            return {info(QStringLiteral("输入内容不能为空，请重新输入!"), QStringLiteral("输入提示")), i};
    // Emptiness is checked first, so an empty key gets the empty-box notice. The key is compared
    // as typed, before CheckPublisher cuts it.
    if (p.sbookno == oldKey) return {info(QString::fromUtf8(kDuplicatePrefix), QStringLiteral("警告")), 0};
    return CheckPublisher(p);
}

void AddPublisher(db::Database& db, const Publisher& p) { insert(db, p); }

void ReplacePublisher(db::Database& db, const Publisher& asRead, const Publisher& p) {
    writeKeyed([&] {
        // The old prefix locates the row, and asRead's values are the ones it must still hold for
        // p's values to be written.
        db::UpdateAsRead(QStringLiteral("chuban"), {QStringLiteral("cb_sbookno")}, {asRead.sbookno})
            .set(kPublisherColumns, binds(asRead), binds(p))
            .run(db);
    });
}

void DeletePublisher(db::Database& db, const Publisher& asRead) {
    db::DeleteAsRead(QStringLiteral("chuban"), {QStringLiteral("cb_sbookno")}, {asRead.sbookno})
        .check(kPublisherColumns, binds(asRead))
        .run(db);
}

int CleanPublisherPrefixes(db::Database& db) {
    const db::ResultTable t = db.select(QStringLiteral("select cb_sbookno from chuban"));
    int removed = 0;
    for (int i = 0; i < t.rowCount(); ++i) {
        const QString key = t.row(i).text(0);
        // All keys are read before any delete. Each delete adds what execute returns, so four rows
        // with three malformed give 3.
        if (!keptPrefix(key)) removed += db.execute(QStringLiteral("delete from chuban where cb_sbookno=?"), {key});
    }
    return removed;
}

}  // namespace folium::isbn
