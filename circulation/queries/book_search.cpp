/*
 * Serves the circulation desk's catalogue search. searchTitles finds titles by matching the typed
 * text against one column. copiesOf lists a title's copies, and currentLoan lists the loan rows
 * for a barcode. copyRecordOf locates a barcode's row in the table that copiesOf returns, relying
 * on tmh being its first column. changeCopyStatus writes a copy's new status only if that status
 * is in the allowed list and the row still holds the status read earlier. barcodeKeyAccepted
 * filters keystrokes while the barcode option is chosen.
 */
#include "book_search.h"

#include "like_pattern.h"

#include "common/db/database.h"
#include "common/db/row_as_read.h"
#include "common/db/text_search.h"

#include <QRegularExpression>

namespace folium::circ {

// Only the Barcode option filters keys: digits, carriage return (13) and backspace (8) pass, so
// Enter can submit and Backspace can edit. Every other option accepts any key.
bool barcodeKeyAccepted(SearchOption option, QChar key) {
    if (option != SearchOption::Barcode) return true;
    return (key >= u'0' && key <= u'9') || key == QChar(13) || key == QChar(8);
}

// Joining each title to its copies repeats the title once per copy, so distinct collapses them.
// ssh is built as flh, a slash, then zch. For example, flh "I247" and zch "12" give "I247/12".
db::ResultTable searchTitles(db::Database& db, SearchOption option, const QString& text) {
    static const QString columns =
        QStringLiteral("select distinct a.sm,a.csm,a.zzmc,a.cbn,a.flh || '/' || a.zch as ssh,a.kzh,a.ym "
                       "from sm a,scxx b where b.kzh=a.kzh ");
    // A barcode is matched exactly and, unlike the other options, without the b.tmh<>'' filter.
    if (option == SearchOption::Barcode)
        return db.select(columns + QStringLiteral("and b.tmh=? order by a.kzh"), {text});
    // The column name is spliced into the SQL, but it only ever comes from the fixed names in this
    // switch, never from the typed text.
    QString field;
    switch (option) {
    case SearchOption::Title: field = QStringLiteral("sm"); break;
    case SearchOption::ClassNumber: field = QStringLiteral("flh"); break;
    case SearchOption::Author: field = QStringLiteral("zzmc"); break;
    case SearchOption::Series: field = QStringLiteral("csm"); break;
    case SearchOption::Isbn: field = QStringLiteral("isbn"); break;
    case SearchOption::Barcode: break;
    }
    // Titles and authors through their trigram index, which gives the rows of a plain
    // like; a text holding %, _ or \ keeps the escaped statement (the index takes no
    // escape character).
    static const QRegularExpression special(QStringLiteral("[%_\\\\]"));
    // Here the text is wrapped in % on both sides: "红楼" becomes "%红楼%". It is passed with table
    // "sm" and alias "a", and the condition's own binds are used.
    if (!text.contains(special)) {
        const db::SqlCondition like = db::likeCondition(db.kind(), QStringLiteral("sm"), field,
                                                        QStringLiteral("%") + text + QStringLiteral("%"),
                                                        QStringLiteral("a"));
        return db.select(columns + QStringLiteral("and b.tmh<>'' and ") + like.sql + QStringLiteral(" order by a.kzh"),
                         like.binds);
    }
    return db.select(columns + QStringLiteral("and b.tmh<>'' and a.%1 like ? escape '\\' order by a.kzh").arg(field),
                     {containsPattern(text)});
}

// tmh is selected first and rows are sorted by barcode; copyRecordOf depends on tmh being column
// 0.
db::ResultTable copiesOf(db::Database& db, const QString& kzh) {
    return db.select(QStringLiteral("select tmh,zt,cz,jg,tj,jc from scxx where kzh=? order by tmh"), {kzh});
}

// A copy can have several lt rows; they come back ordered by jcrq.
db::ResultTable currentLoan(db::Database& db, const QString& tmh) {
    return db.select(QStringLiteral("select a.dzzh,a.dzxm,a.dzdw,b.jcrq,b.yhrq from reader a,lt b "
                                    "where a.dzzh=b.dzzh and b.tmh=? order by b.jcrq"),
                     {tmh});
}

// Returns the index of the first row whose column 0 equals the barcode, or -1. An empty barcode
// returns -1 without scanning, so a copy stored with an empty tmh is never matched.
int copyRecordOf(const db::ResultTable& copies, const QString& barcode) {
    if (barcode.isEmpty()) return -1;
    for (int r = 0; r < copies.rowCount(); ++r)
        if (copies.value(r, 0).toString() == barcode) return r;
    return -1;
}

QString statusNotInListMessage(const QString& status, const QStringList& statuses) {
    return QStringLiteral("图书状态[") + status + QStringLiteral("]不在馆藏状态列表中，请从列表中选择：") +
           statuses.join(QStringLiteral("、"));
}

// A status outside the list is refused before any database access. Otherwise UpdateAsRead keys the
// scxx row by tmh and sets zt from readStatus to status. If the row no longer holds readStatus,
// RowChangedError becomes a Changed outcome carrying the error's message. Success returns a
// default-constructed StatusChange.
StatusChange changeCopyStatus(db::Database& db, const QString& tmh, const QVariant& readStatus,
                              const QString& status, const QStringList& statuses) {
    if (!statuses.contains(status)) return {StatusOutcome::NotInList, statusNotInListMessage(status, statuses)};
    try {
        db::UpdateAsRead(QStringLiteral("scxx"), {QStringLiteral("tmh")}, {tmh})
            .set(QStringLiteral("zt"), readStatus, status)
            .run(db);
    } catch (const db::RowChangedError& e) {
        return {StatusOutcome::Changed, e.message()};
    }
    return {};
}

}  // namespace folium::circ
