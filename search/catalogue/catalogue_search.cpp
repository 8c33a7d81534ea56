/*
 * Maps the search form's ten options to the columns of sm they search, and builds one key-order
 * search from an option, a term and a document type. The paging, whole-result and count calls all
 * run that same search, so the three agree on the rows. The barcode option looks in scxx.tmh, a
 * whole ISBN gets its own lookup, and every other option wraps the term in % as a like pattern.
 * The remaining functions read a title's copies, a copy's current loan, the document types and the
 * number lengths from para.
 */
#include "catalogue_search.h"

#include "common/catalogue/book_search.h"
#include "common/db/database.h"
#include "common/db/rows/number_lengths.h"
#include "common/db/search/key_order_search.h"
#include "common/isbn/isbn.h"

namespace folium::search {

// The entries follow the enum's values 1 to 10. Only the barcode has an empty column. The list is
// built once, on the first call.
const QList<OptionDef>& searchOptions() {
    static const QList<OptionDef> options = {
        {SearchOption::Title, QStringLiteral("题名"), QStringLiteral("按书名检索"), QStringLiteral("sm")},
        {SearchOption::Barcode, QStringLiteral("条码号"), QStringLiteral("按图书条码号检索"), QString()},
        {SearchOption::ClassNumber, QStringLiteral("分类号"), QStringLiteral("按分类号检索"), QStringLiteral("flh")},
        {SearchOption::Author, QStringLiteral("著者"), QStringLiteral("按作者检索"), QStringLiteral("zzmc")},
        {SearchOption::Series, QStringLiteral("丛书名"), QStringLiteral("按丛书名检索"), QStringLiteral("csm")},
        {SearchOption::Isbn, QStringLiteral("ISBN"), QStringLiteral("按ISBN检索"), QStringLiteral("isbn")},
        {SearchOption::Publisher, QStringLiteral("出版社"), QStringLiteral("按出版社检索"), QStringLiteral("cbs")},
        {SearchOption::PublicationDate, QStringLiteral("出版时间"), QStringLiteral("按出版时间检索"), QStringLiteral("cbn")},
        {SearchOption::SeriesAuthor, QStringLiteral("丛书著者"), QStringLiteral("按丛书作者检索"), QStringLiteral("cszz")},
        {SearchOption::Subject, QStringLiteral("主题"), QStringLiteral("按主题词检索"), QStringLiteral("ztc")},
    };
    return options;
}

db::TextColumn searchedColumn(SearchOption option) {
    for (const OptionDef& d : searchOptions())
        if (d.option == option && !d.column.isEmpty()) return {QStringLiteral("sm"), d.column};
    return {QStringLiteral("scxx"), QStringLiteral("tmh")};
}

bool keyAccepted(SearchOption option, QChar key) {
    if (option != SearchOption::Barcode) return true;
    // Carriage return (13) and backspace (8) pass so the field can still be submitted and edited.
    // Any other non-digit is refused.
    return (key >= u'0' && key <= u'9') || key == QChar(13) || key == QChar(8);
}

db::KeyOrderSearch titleSearch(db::Kind kind, SearchOption option, const QString& term, const QString& type) {
    QString column;
    // For the barcode this leaves the column empty, but the barcode branch does not use it.
    for (const OptionDef& d : searchOptions())
        if (d.option == option) column = d.column;
    db::KeyOrderSearch s;
    if (option == SearchOption::Barcode) {
        s = catalogue::titleSearch(kind, catalogue::TitleLookup::Barcode, QString(), term);
    } else if (option == SearchOption::Isbn && isbn::isWholeIsbn(term)) {
        s = catalogue::titleSearch(kind, catalogue::TitleLookup::WholeIsbn, QStringLiteral("isbn"), term);
    } else {
        // The term is a like pattern as typed: % and _ in it are wildcards.
        s = catalogue::titleSearch(kind, catalogue::TitleLookup::Pattern, column, QLatin1Char('%') + term + QLatin1Char('%'));
    }
    // With kAllTypes no type condition is added, so titles without a type are found too. The
    // condition is joined with "and" only after existing SQL. Its bind is appended last, matching
    // its placeholder's position.
    if (type != QString::fromUtf8(kAllTypes)) {
        s.others.sql += (s.others.sql.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("a.lx like ?");
        s.others.binds << QLatin1Char('%') + type + QLatin1Char('%');
    }
    return s;
}

db::ResultTable searchTitlePage(db::Database& db, SearchOption option, const QString& term, const QString& type,
                                const QVariant& afterKzh, int limit) {
    return db::keyOrderPage(db, titleSearch(db.kind(), option, term, type), afterKzh, limit);
}

db::ResultTable searchTitles(db::Database& db, SearchOption option, const QString& term, const QString& type) {
    const db::KeyOrderSearch s = titleSearch(db.kind(), option, term, type);
    return db::keyOrderAll(db, s);
}

int countTitles(db::Database& db, SearchOption option, const QString& term, const QString& type) {
    return db::keyOrderCount(db, titleSearch(db.kind(), option, term, type));
}

db::ResultTable titleCopies(db::Database& db, const QString& kzh) { return catalogue::copiesOf(db, kzh); }

// Through the view of the current borrowers: the terminals' role reads no other reader.
db::ResultTable copyLoan(db::Database& db, const QString& tmh) {
    // Bound by barcode, with the earliest loan first.
    return db.select(QStringLiteral("select dzzh,dzxm,dzdw,jcrq,yhrq from public.current_borrowers where tmh=? order by jcrq"),
                     {tmh});
}

std::optional<QStringList> documentTypes(db::Database& db) {
    const db::ResultTable t = db.select(QStringLiteral("select wxlx from public.para order by id"));
    // No para rows gives nullopt, which stays distinct from rows that hold no types (an empty
    // list).
    if (t.rowCount() == 0) return std::nullopt;
    QStringList items;
    for (const QVariantList& row : t.rows)
        if (!row.value(0).isNull() && !row.value(0).toString().isEmpty()) items << row.value(0).toString();
    return items;
}

int numberLength(db::Database& db, int row) {
    const auto value = db::readNumberLength(db, row == 2 ? db::NumberLength::ReaderCard : db::NumberLength::BookBarcode);
    // A missing or null row gives 7. So does a value that is not an integer or lies outside
    // 1..32767: "abc" and 40000 both become 7.
    if (!value || value->isNull()) return 7;
    bool ok = false;
    const int n = value->toInt(&ok);
    return ok && n > 0 && n <= 32767 ? n : 7;
}

// For example, titleCountCaption(3) gives "检中[3]种".
QString titleCountCaption(int titles) { return QStringLiteral("检中[%1]种").arg(titles); }
QString copyCountCaption(int copies) { return QStringLiteral("共有[%1]册").arg(copies); }

}  // namespace folium::search
