#include "admin/maintenance/catalogue_renumbering.h"

#include "cataloguing/marc/field_table.h"
#include "cataloguing/routines/control_number.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"
#include "common/db/large_write.h"
#include "common/db/rows/control_numbers.h"

#include <QSet>

#include <algorithm>

namespace folium::admin {

namespace {

// The records without copies locked and deleted in one transaction on PostgreSQL:
// few enough for the count of bound values, many enough that a commit is rare.
constexpr int kDeletedTogether = 500;

// A number no record holds and no copy, weeded copy or book-type row still names
// (rows of a record gone earlier): a record moved there would take them over.
bool isFree(db::Database& db, const QString& number) {
    if (db.scalar(QStringLiteral("select count(*) from sm where kzh=?"), {number}).toInt() > 0) return false;
    for (const db::ControlNumberColumn& c : db::controlNumberColumns())
        if (db.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(c.table, c.column), {number}).toInt() > 0)
            return false;
    return true;
}

}  // namespace

CatalogueRenumbering::CatalogueRenumbering(db::Database& db, const std::function<void(const QString&)>& beforeDeleting)
    : m_db(db), m_lock(db, QStringLiteral("编目系统维护")) {
    const QString withoutCopies =
        QStringLiteral("select kzh from sm where not exists (select 1 from scxx where scxx.kzh = sm.kzh)");
    QSet<QString> told;
    if (beforeDeleting) {
        const db::ResultTable without = m_db.select(withoutCopies);
        for (int i = 0; i < without.rowCount(); ++i) {
            told.insert(without.row(i).text(0));
            beforeDeleting(without.row(i).text(0));
        }
    }
    // One statement, whole or not at all. On SQLite it holds the write lock from its
    // count to its last deletion: a desk's first copy is in before it (and keeps its
    // record) or waits until it has ended. On PostgreSQL a desk's first copy that came
    // in before it is counted by it; one saved while it runs holds the record's row
    // (the copy's reference to it), and the statement, finding that copy once the desk
    // has committed, fails on the reference and undoes itself: then the records go a
    // batch at a time under their rows' locks.
    try {
        const db::LargeWrite many(m_db);
        db::Transaction tx(m_db);
        // "not exists" rather than "not in": a copy without a control number must not
        // keep every record from going.
        m_deleted = m_db.execute(
            QStringLiteral("delete from sm where not exists (select 1 from scxx where scxx.kzh = sm.kzh)"));
        m_lock.commit(tx);
    } catch (const db::DbError& e) {
        if (!e.refusedByReference()) throw;
        m_deleted = 0;
        const db::ResultTable without = m_db.select(withoutCopies);
        for (int first = 0; first < without.rowCount(); first += kDeletedTogether) {
            const int end = std::min(without.rowCount(), first + kDeletedTogether);
            QVariantList batch;
            for (int i = first; i < end; ++i) {
                const QString kzh = without.row(i).text(0);
                if (beforeDeleting && !told.contains(kzh)) beforeDeleting(kzh);
                batch << without.value(i, 0);
            }
            m_deleted += deleteWithoutCopies(batch);
        }
    }
    const db::ResultTable rows = m_db.select(QStringLiteral("select kzh from sm"));
    for (int i = 0; i < rows.rowCount(); ++i) m_numbers << rows.row(i).text(0);
    // Compared as texts, largest first, the same on both databases.
    std::sort(m_numbers.begin(), m_numbers.end(), [](const QString& a, const QString& b) { return a > b; });
}

int CatalogueRenumbering::deleteWithoutCopies(const QVariantList& numbers) {
    // PostgreSQL: the records' rows locked first, in one order, as a desk's save of a
    // record locks it (the shared compare) before its copies go in; then counted again
    // by the delete itself, which reads what was committed before the locks were had: a
    // copy a desk saved meanwhile keeps its record. One transaction for the batch, not
    // a commit for each record: each record goes whole or stays.
    const QString marks = QStringList(numbers.size(), QStringLiteral("?")).join(u',');
    db::Transaction tx(m_db);
    m_db.select(QStringLiteral("select kzh from sm where kzh in (%1) order by kzh").arg(marks) + m_db.dialect().forUpdate(),
                numbers);
    const int deleted = m_db.execute(
        QStringLiteral("delete from sm where kzh in (%1) and not exists (select 1 from scxx where scxx.kzh = sm.kzh)")
            .arg(marks),
        numbers);
    m_lock.commit(tx);
    return deleted;
}

QString CatalogueRenumbering::renumber(int k) {
    const int n = recordCount();
    if (k < 1 || k > n || m_candidate > n) return {};
    const QString old = m_numbers.at(k - 1);

    db::Transaction tx(m_db);
    db::lockNamed(m_db, QString::fromLatin1(cat::kControlNumberLock));
    QString gap;
    for (int j = m_candidate; j <= n && gap.isEmpty(); ++j)
        if (isFree(m_db, QString::number(j))) gap = QString::number(j);
    if (gap.isEmpty()) {
        m_candidate = n + 1;
        return {};
    }
    const db::ResultTable record = m_db.select(QStringLiteral("select marc from sm where kzh=?"), {old});
    if (record.rowCount() == 0) return {};  // gone meanwhile: nothing to move
    const QVariant marc = record.value(0, 0);
    const QVariant newMarc = marc.isNull() ? QVariant() : QVariant(withControlField(marc.toString(), gap));
    m_db.execute(QStringLiteral("update sm set kzh=?, marc=? where kzh=?"), {gap, newMarc, old});
    // Copies and book types follow the new number by the database's references;
    // weeded copies keep no reference and are moved here.
    for (const db::ControlNumberColumn& c : db::controlNumberColumns())
        if (c.loose) m_db.execute(QStringLiteral("update %1 set %2=? where %2=?").arg(c.table, c.column), {gap, old});
    m_lock.commit(tx);
    m_candidate = gap.toInt();
    m_numbers[k - 1] = gap;
    return gap;
}

void CatalogueRenumbering::confirmHeld() const { m_lock.check(); }

QString withControlField(const QString& marc, const QString& kzh) {
    if (marc.isEmpty()) return marc;
    marc::MarcFieldTable table;
    marc::Leader leader;
    if (!table.LoadMarcRecord(marc, leader).isEmpty()) return marc;
    bool found = false;
    for (int i = 0; i < table.rowCount(); ++i) {
        if (table.row(i).tag == QLatin1String("001")) {
            table.row(i).data = kzh;
            found = true;
        }
    }
    return found ? table.MakeMarcRecord(leader) : marc;
}

}  // namespace folium::admin
