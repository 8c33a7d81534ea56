#pragma once
// A record as the editor holds it: rows of the MARC field table.

#include "cataloguing/marc/field_table.h"
#include "common/db/database.h"

#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace folium::catsave::testing {

struct Sub {
    const char* tag;
    const char* code;
    QString data;
    const char* indicators = "  ";
};

inline marc::MarcFieldTable recordOf(std::initializer_list<Sub> subs) {
    std::vector<marc::MarcRow> rows;
    for (const Sub& s : subs) {
        marc::MarcRow r;
        r.tag = QString::fromLatin1(s.tag);
        r.code = QString::fromLatin1(s.code);
        r.data = s.data;
        r.indicators = marc::isControlTag(r.tag) ? QString() : QString::fromLatin1(s.indicators);
        r.mandatory = QStringLiteral("0");
        rows.push_back(r);
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// A book as the default template and the record check leave it.
inline marc::MarcFieldTable bookRecord(const QString& flh = QStringLiteral("TP311"),
                                       const QString& series = QString()) {
    marc::MarcFieldTable t = recordOf({
        {"001", "", QStringLiteral("0")},
        {"005", "", QStringLiteral("20261213120000.0")},
        {"010", "a", QStringLiteral("7-5000-4568-9")},
        {"010", "d", QStringLiteral("CNY25.50")},
        {"101", "a", QString(), "0 "},
        {"200", "a", QStringLiteral("数据库原理"), "1 "},
        {"200", "f", QStringLiteral("张三著"), "1 "},
        {"210", "a", QStringLiteral("北京")},
        {"210", "c", QStringLiteral("清华大学出版社")},
        {"210", "d", QStringLiteral("2004")},
        {"215", "a", QStringLiteral("320页")},
        {"215", "d", QStringLiteral("26cm")},
        {"690", "a", flh},
        {"801", "a", QStringLiteral("CN")},
        {"801", "b", QStringLiteral("测试图书馆")},
        {"801", "c", QStringLiteral("2004-03-15")},
    });
    if (!series.isEmpty()) {
        marc::MarcRow r;
        r.tag = QStringLiteral("225");
        r.code = QStringLiteral("a");
        r.data = series;
        r.indicators = QStringLiteral("2 ");
        t.insertRow(12, r);
    }
    return t;
}

// The sm row of `kzh` as a window reads it (column name to value): what a
// rewrite of that record compares with.
inline QVariantMap rowAsRead(db::Database& db, const QString& kzh) {
    const db::ResultTable t = db.select(QStringLiteral("select * from sm where kzh=?"), {kzh});
    QVariantMap row;
    for (int c = 0; t.rowCount() == 1 && c < t.columns.size(); ++c) row.insert(t.columns.at(c).toLower(), t.value(0, c));
    return row;
}

// A change of a table, as one side makes it; `then` two in a row.
using Change = std::function<void(marc::MarcFieldTable&)>;
inline Change then(Change a, Change b) {
    return [=](marc::MarcFieldTable& t) {
        a(t);
        b(t);
    };
}

// The fields a table is stored as: "200[1 ]$a围城$f钱钟书", written and read back.
inline QStringList storedFields(marc::MarcFieldTable table) {
    marc::Leader leader;
    marc::MarcFieldTable back;
    EXPECT_EQ(back.LoadMarcRecord(table.MakeMarcRecord(leader), leader), QString());
    QStringList fields;
    for (const marc::MarcRow& r : back.rows()) {
        if (r.fieldStart || fields.isEmpty()) fields << r.tag + QLatin1Char('[') + r.indicators + QLatin1Char(']');
        fields.last() += QLatin1Char('$') + r.code + r.data;
    }
    return fields;
}

}  // namespace folium::catsave::testing
