/*
 * Keeps the new barcodes of the current editing by row, reads a price from 010$d, numbers barcodes
 * for fill-down, builds a new copy's values, and opens the copies recordset. NewBarcodes holds
 * (row text, barcode) pairs, starting from a placeholder for row 0; the other functions keep no
 * state.
 */
#include "cataloguing/editor/copies.h"

#include <stdexcept>

namespace folium::editor {

void NewBarcodes::init() {
    // The placeholder's barcode is empty, so barcodes() leaves it out until add gives row 0 a
    // barcode.
    pairs_ = {{QStringLiteral("0"), QString()}};
}

void NewBarcodes::add(int row, const QString& barcode) {
    if (barcode.trimmed().isEmpty()) return;
    // Rows are compared as numbers, and the first match is updated; a new row is appended, so the
    // pairs keep the order they were added in, not row order.
    for (auto& pair : pairs_)
        if (pair.first.toInt() == row) {
            pair.second = barcode;
            return;
        }
    pairs_.append({QString::number(row), barcode});
}

bool NewBarcodes::clear(int row) {
    for (qsizetype i = 0; i < pairs_.size(); ++i)
        if (pairs_[i].first.toInt() == row) {
            pairs_.removeAt(i);
            return true;
        }
    return false;
}

QList<QPair<int, QString>> NewBarcodes::barcodes() const {
    QList<QPair<int, QString>> out;
    for (const auto& pair : pairs_)
        if (!pair.second.isEmpty()) out.append({pair.first.toInt(), pair.second});
    return out;
}

Outcome<Money> GetJg(const marc::MarcFieldTable& table) {
    for (const marc::MarcRow& row : table.rows()) {
        if (row.tag != QLatin1String("010") || row.code != QLatin1String("d")) continue;
        const QString data = row.data.trimmed();
        QString kept;
        // Only digits and points are kept: "CNY25.50" becomes "25.50", and a text with two points
        // keeps both for Money::parse to judge.
        for (QChar c : data)
            if (c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) kept += c;
        // Returning here means only the first 010$d is read, even when it holds no digit.
        if (kept.isEmpty()) return {};
        const auto amount = Money::parse(kept);
        if (!amount) return {Money(), info(QStringLiteral("类型不匹配"))};
        return {*amount, std::nullopt};
    }
    return {};
}

QStringList NumberBarcodes(const QString& typed, int count, int step) {
    bool ok = false;
    const qlonglong first = typed.trimmed().toLongLong(&ok);
    if (!ok) throw std::invalid_argument("类型不匹配");
    QStringList out;
    // k starts at 1, so the typed barcode is not in the list. The padding uses the untrimmed typed
    // length and never cuts a longer number.
    for (int k = 1; k <= count; ++k)
        out << QString::number(first + qlonglong(k) * step).rightJustified(typed.size(), QLatin1Char('0'));
    return out;
}

QVariantList NewCopyValues(qint32 curKzh, const QString& barcode, const QString& volume, const QString& location,
                           const Money& price, const QString& operatorName, const QDate& today) {
    // The order must match the nine columns kzh through zt; the sixth value is a zero Money.
    return {QString::number(curKzh), barcode,  volume, location, price.toDbValue(), Money().toDbValue(),
            operatorName,            today, QString::fromUtf8(kStatusOnShelf)};
}

db::Recordset OpenCopies(db::Database& db, const QString& kzh) {
    const QString k = kzh.trimmed();
    // The `where 1=0` select gives the same columns with no rows, so copies left under kzh 0 are
    // never loaded.
    const bool unsaved = k.isEmpty() || k == QLatin1String("0");
    return db::Recordset::open(db,
                               unsaved ? QStringLiteral("select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where 1=0")
                                       : QString::fromLatin1(kCopiesSelect),
                               unsaved ? QVariantList{} : QVariantList{k}, QStringLiteral("scxx"),
                               {QStringLiteral("tmh")});
}

}  // namespace folium::editor
