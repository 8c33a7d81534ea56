/*
 * Checks a hyphenated ten-digit ISBN by its weighted check digit and cuts the publisher prefix
 * from it. It then looks the prefix up in the chuban table and writes the publisher and place it
 * finds into the 210 rows.
 */
#include "cataloguing/editor/isbn_check.h"

#include "common/db/database.h"

#include <array>

namespace folium::editor {

namespace {

int digitValue(const QString& s, int p) {  // p from 1; 0 past the end or for a non-digit
    if (p < 1 || p > s.size()) return 0;
    const QChar c = s.at(p - 1);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

}  // namespace

bool isbn_check(QString& isbn) {
    isbn = isbn.trimmed();
    if (isbn.size() != 13) return false;
    std::array<int, 11> v{};
    int n = 0;
    int p = 1;
    // One hyphen is skipped before each count, so n numbers the digits. Digit n weighs n, and the
    // last character counts unweighted, with X as 10. For 7-5000-4568-9 the sum is
    // 7+10+0+0+0+24+35+48+72 = 196, and 196 mod 11 = 9, the check digit.
    while (p <= 13) {
        if (isbn.at(p - 1) == QLatin1Char('-')) ++p;
        ++n;
        int value;
        if (p == 13 && isbn.at(12) == QLatin1Char('X'))
            value = 10;
        else if (p == 13)
            value = digitValue(isbn, p);
        else
            value = n * digitValue(isbn, p);
        if (n <= 10) v[n] = value;
        ++p;
    }
    int sum = 0;
    for (int i = 1; i <= 9; ++i) sum += v[i];
    return sum % 11 == v[10];
}

QString PublisherPrefix(const QString& isbn) {
    QString prefix;
    int hyphens = 0;
    for (int i = 0; i < isbn.size() && i < 13; ++i) {
        prefix += isbn.at(i);
        if (isbn.at(i) == QLatin1Char('-') && ++hyphens == 2) break;
    }
    return prefix;
}

std::optional<PublisherPlace> FindPublisher(db::Database& db, const QString& prefix) {
    const auto rows = db.select(QStringLiteral("select cb_publish,cb_pplace from chuban where cb_sbookno=?"), {prefix});
    // Only the first matching row is used.
    if (rows.rowCount() == 0) return std::nullopt;
    return PublisherPlace{rows.value(0, 0).toString(), rows.value(0, 1).toString()};
}

QList<int> ApplyPublisher(marc::MarcFieldTable& table, const PublisherPlace& found) {
    QList<int> changed;
    for (int i = 0; i < table.rowCount(); ++i) {
        marc::MarcRow& row = table.row(i);
        if (row.tag != QLatin1String("210")) continue;
        if (row.code == QLatin1String("c")) {
            row.data = found.publisher;
            changed << i;
        } else if (row.code == QLatin1String("a")) {
            row.data = found.place;
            changed << i;
        }
    }
    return changed;
}

}  // namespace folium::editor
