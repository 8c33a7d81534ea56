/*
 * Exports the catalogue list of one class or of all classes. The class box entries come from the
 * para list flh1. The class shown in the box becomes a like pattern, and that pattern becomes a
 * read-only query on tsm or sm. The rows, the headings and an info line then go to the shared list
 * export, which writes a workbook whose prices are amounts.
 */
#include "catalogue_list.h"

#include "common/listexport/export_recordset.h"
#include "common/text/cvt_dev.h"
#include "marcbatch/records/record_stamp.h"

#include "cataloguing/routines/para_lists.h"
#include "common/db/database.h"

#include <algorithm>

namespace folium::marcbatch {

QStringList CatalogueClassList(db::Database& db) {
    // The patterns are sorted before their first characters are taken, so the box lists letters in
    // ascending order after the all-classes entry.
    QStringList patterns = cat::ReadParaList(db, QStringLiteral("flh1"));
    std::sort(patterns.begin(), patterns.end());
    QStringList out{QString::fromUtf8(kAllClasses)};
    for (const QString& p : patterns) out << p.left(1);
    return out;
}

QString CatalogueClassPattern(const QString& shownClass) {
    // A bare "%" still matches only rows whose flh is not Null, which is why rows without a class
    // number are never exported; "T" becomes "T%".
    if (shownClass == QString::fromUtf8(kAllClasses)) return QStringLiteral("%");
    return shownClass + QStringLiteral("%");
}

db::TextColumn CatalogueClassColumn(bool pool) {
    return {pool ? QStringLiteral("tsm") : QStringLiteral("sm"), QStringLiteral("flh")};
}

db::Recordset OpenCatalogueList(db::Database& db, bool pool, const QString& shownClass) {
    const QString pattern = CatalogueClassPattern(shownClass);
    const db::TextColumn column = CatalogueClassColumn(pool);
    // If the pattern is longer than flh can hold, no row can match. The query then uses the no-row
    // condition with no bind, and no row is read.
    const bool fits = db::patternFitsColumn(column.table, column.column, pattern);
    const QString sql = QStringLiteral("select sm,zzmc,isbn,cbs,cbn,flh,jg from ") + column.table +
                        (fits ? QStringLiteral(" where flh like ?") : QStringLiteral(" where ") + db::noRowCondition()) +
                        (pool ? QStringLiteral(" order by id") : QStringLiteral(" order by kzh"));
    // The pattern is bound only when the statement has a placeholder for it.
    return db::Recordset::openReadOnly(db, sql, fits ? QVariantList{pattern} : QVariantList{});
}

QStringList CatalogueHeadings() {
    // One heading for each selected column, in the select's order: sm, zzmc, isbn, cbs, cbn, flh,
    // jg.
    return {QStringLiteral("题  名"), QStringLiteral("作  者"),   QStringLiteral("ISBN"),  QStringLiteral("出版社"),
            QStringLiteral("出版时间"), QStringLiteral("分类号"), QStringLiteral("价  格")};
}

QString CatalogueInfoLine(const QDate& today, const QString& shownClass) {
    return QStringLiteral("导出日期：") + DateText(today) + QStringLiteral("      图书类别：") + shownClass;
}

QString ProposedCatalogueFileName(const QString& libraryName, const QDate& today) {
    QString name;
    // Characters below 0x20 and those a Windows file name cannot hold are dropped. For example,
    // "市/图:书馆 " keeps "市图书馆 ", which is trimmed before the title and the date digits (2026-3-10
    // gives 2026310) are added.
    for (const QChar c : libraryName)
        if (c.unicode() >= 0x20 && !QStringLiteral("\\/:*?\"<>|").contains(c)) name += c;
    return name.trimmed() + QString::fromUtf8(kCatalogueTitle) + text::Cvt_dev(DateText(today));
}

Outcome<bool> ExportCatalogueList(const QString& libraryName, const db::Recordset& rows, const QString& fileName,
                                  const QString& infoLine) {
    // jg is named as a money column, so prices are written as amounts rather than plain numbers.
    return listexport::ExportRecordset(libraryName, rows, fileName, QString::fromUtf8(kCatalogueTitle), infoLine,
                           CatalogueHeadings(), {.money = {QStringLiteral("jg")}});
}

}  // namespace folium::marcbatch
