/*
 * Builds the catalogue's title searches as KeyOrderSearch descriptions and runs the desk's queries
 * on copies, loans and a copy's status. The option-based titleSearch picks a lookup, and the
 * lookup-based titleSearch fills in the search's indexed condition, its row-by-row (walked)
 * condition, and the condition every found title must also meet. searchTitles hands that
 * description to keyOrderAll with the connection's dialect. changeCopyStatus checks the status
 * list before writing anything, then writes through UpdateAsRead.
 */
#include "book_search.h"

#include "common/db/search/column_width.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/search/text_search.h"
#include "common/isbn/isbn.h"

#include <QRegularExpression>

namespace folium::catalogue {

// Character 13 is Enter and 8 is Backspace.
bool barcodeKeyAccepted(SearchOption option, QChar key) {
    if (option != SearchOption::Barcode) return true;
    return (key >= u'0' && key <= u'9') || key == QChar(13) || key == QChar(8);
}

namespace {

// The piece of a whole ISBN that the index finds fewest rows by: its longest run of
// digits, of which at most the last six.
QString isbnIndexRun(const QString& isbn) {
    // For "978-7-5063-2211-4" the runs are 978, 7, 5063, 2211 and 4. On a tie the first longest is
    // kept, so 5063 is taken. An unbroken "9787506322114" gives its last six digits, 322114.
    QString longest;
    for (const QString& run : isbn.split(QRegularExpression(QStringLiteral("[- ]")), Qt::SkipEmptyParts))
        if (run.size() > longest.size()) longest = run;
    return longest.right(6);
}

}  // namespace

db::KeyOrderSearch titleSearch(db::Kind kind, TitleLookup lookup, const QString& column, const QString& value) {
    db::KeyOrderSearch s;
    s.table = QStringLiteral("sm");
    s.alias = QStringLiteral("a");
    s.key = QStringLiteral("kzh");
    s.columns = QStringLiteral("a.sm,a.csm,a.zzmc,a.cbn,a.flh || '/' || a.zch as ssh,a.kzh,a.ym");
    // Keeps only titles having at least one copy with a non-empty barcode.
    const db::SqlCondition withCopy{QStringLiteral("exists (select 1 from public.scxx b where b.kzh=a.kzh and b.tmh<>'')"), {}};
    switch (lookup) {
    case TitleLookup::Barcode:
        s.walk = false;
        s.indexed = {QStringLiteral("a.kzh in (select b.kzh from public.scxx b where b.tmh=?)"), {value}};
        break;
    case TitleLookup::WholeIsbn: {
        // Every title whose ISBN field holds it (an ISBN-13 around an ISBN-10, a
        // second ISBN, a qualifier after it), as the plain like finds them. The
        // index is asked only for its longest run of digits (at most the last six):
        // the pieces every ISBN shares (978, 7) would have it read most of its rows.
        const QString pattern = QStringLiteral("%") + value.trimmed() + QStringLiteral("%");
        const QString run = isbnIndexRun(value.trimmed());
        const db::SqlCondition narrow =
            db::likeCondition(kind, QStringLiteral("sm"), QStringLiteral("isbn"),
                              run.size() >= 3 ? QStringLiteral("%") + run + QStringLiteral("%") : pattern, QStringLiteral("a"));
        s.walk = false;
        // The narrow index condition may match titles not holding the whole ISBN; the second like
        // keeps only those that contain the full trimmed text.
        s.indexed = {narrow.sql + QStringLiteral(" and (a.isbn || '') like ?"), narrow.binds + QVariantList{pattern}};
        s.others = withCopy;
        break;
    }
    case TitleLookup::Pattern:
    case TitleLookup::Contains: {
        static const QRegularExpression special(QStringLiteral("[%_\\\\]"));
        // Escaping is used only for Contains text holding %, _ or \; likeLiteral then makes them
        // literal and the walked condition adds the matching escape clause.
        const bool escaped = lookup == TitleLookup::Contains && value.contains(special);
        const QString pattern = lookup == TitleLookup::Pattern ? value
                                : escaped ? db::likeLiteral(value, true)
                                          : QStringLiteral("%") + value + QStringLiteral("%");
        // Read row by row, the column is written so that no index is used for it.
        s.walked = {QStringLiteral("(a.%1 || '') like ?").arg(column) + (escaped ? QStringLiteral(" escape '\\'") : QString()),
                    {pattern}};
        s.indexed = lookup == TitleLookup::Pattern
                        ? db::likeCondition(kind, QStringLiteral("sm"), column, pattern, QStringLiteral("a"))
                        : db::containsCondition(kind, QStringLiteral("sm"), column, value, QStringLiteral("a"));
        s.others = withCopy;
        if (!db::patternFitsColumn(QStringLiteral("sm"), column, pattern, escaped)) {
            // Longer than the column: no title holds it, and none is read to find that out.
            s.walk = false;
            s.indexed = {db::noRowCondition(), {}};
            break;
        }
        s.rangeRows = db::textRangeRows(kind);
        break;
    }
    }
    return s;
}

db::TextColumn searchedColumn(SearchOption option) {
    const QString sm = QStringLiteral("sm");
    switch (option) {
    case SearchOption::Barcode: return {QStringLiteral("scxx"), QStringLiteral("tmh")};
    case SearchOption::Title: return {sm, QStringLiteral("sm")};
    case SearchOption::ClassNumber: return {sm, QStringLiteral("flh")};
    case SearchOption::Author: return {sm, QStringLiteral("zzmc")};
    case SearchOption::Series: return {sm, QStringLiteral("csm")};
    case SearchOption::Isbn: return {sm, QStringLiteral("isbn")};
    }
    // Reached only by a value outside the enum, which gives an empty TextColumn.
    return {};
}

db::KeyOrderSearch titleSearch(db::Kind kind, SearchOption option, const QString& text) {
    const QString column = searchedColumn(option).column;
    // The barcode lookup matches whole barcodes and uses no column, so none is passed.
    if (option == SearchOption::Barcode) return titleSearch(kind, TitleLookup::Barcode, QString(), text);
    // Only a whole ISBN takes the narrowed lookup; partial ISBN text is searched as contained in
    // the isbn column.
    if (option == SearchOption::Isbn && isbn::isWholeIsbn(text))
        return titleSearch(kind, TitleLookup::WholeIsbn, column, text);
    return titleSearch(kind, TitleLookup::Contains, column, text);
}

db::ResultTable searchTitles(db::Database& db, SearchOption option, const QString& text) {
    return db::keyOrderAll(db, titleSearch(db.kind(), option, text));
}

db::ResultTable copiesOf(db::Database& db, const QString& kzh) {
    // Ordered by barcode, with the barcode in column 0, which copyRecordOf reads.
    return db.select(QStringLiteral("select tmh,zt,cz,jg,tj,jc from public.scxx where kzh=? order by tmh"), {kzh});
}

db::ResultTable currentLoan(db::Database& db, const QString& tmh) {
    // A copy with several loan rows yields each of them, the earliest borrow date first.
    return db.select(QStringLiteral("select a.dzzh,a.dzxm,a.dzdw,b.jcrq,b.yhrq from reader a,lt b "
                                    "where a.dzzh=b.dzzh and b.tmh=? order by b.jcrq"),
                     {tmh});
}

int copyRecordOf(const db::ResultTable& copies, const QString& barcode) {
    // An empty barcode selects no record, even when a copy's barcode is empty.
    if (barcode.isEmpty()) return -1;
    for (int r = 0; r < copies.rowCount(); ++r)
        if (copies.value(r, 0).toString() == barcode) return r;
    return -1;
}

QString statusNotInListMessage(const QString& status, const QStringList& statuses) {
    return QStringLiteral("图书状态[") + status + QStringLiteral("]不在馆藏状态列表中，请从列表中选择：") +
           statuses.join(QStringLiteral("、"));
}

StatusChange changeCopyStatus(db::Database& db, const QString& tmh, const QVariant& readStatus,
                              const QString& status, const QStringList& statuses) {
    // The list check comes first, so a refused status leaves the database untouched.
    if (!statuses.contains(status)) return {StatusOutcome::NotInList, statusNotInListMessage(status, statuses)};
    try {
        // Only zt is written, and it is compared against readStatus, the value as it was read.
        db::UpdateAsRead(QStringLiteral("scxx"), {QStringLiteral("tmh")}, {tmh})
            .set(QStringLiteral("zt"), readStatus, status)
            .run(db);
    } catch (const db::RowChangedError& e) {
        // The row-changed error's message goes to the operator. A successful save returns the
        // default StatusChange: Saved, with an empty message.
        return {StatusOutcome::Changed, e.message()};
    }
    return {};
}

}  // namespace folium::catalogue
