#pragma once
// Names of a library's database, each after a test's own marker, as the one rule for
// them (libraryDatabaseNameRefusal, setup.h) takes or refuses them: a test of each
// way a library is made (the server utility's creation, a restore) runs them all.

#include <QList>
#include <QString>

namespace folium::db::testing {

struct LibraryNameCase {
    QString name;
    const char* refused;  // what the refusal says; nullptr: allowed
};

inline QList<LibraryNameCase> libraryNameCases(const QString& marker) {
    const QString& m = marker;
    return {
        {m + QStringLiteral("图书馆"), nullptr},
        {m + QStringLiteral("_east_2"), nullptr},
        {m + QStringLiteral("a$$x"), "不能用的字符[$]"},
        {m + QStringLiteral("o'k"), "不能用的字符[']"},
        {m + QStringLiteral("a\\b"), "不能用的字符[\\]"},
        {m + QStringLiteral("q\"q"), "不能用的字符[\"]"},
        {m + QStringLiteral("Lib"), "不能用的字符[L]"},
        {m + QStringLiteral("书 馆"), "不能用的字符[U+0020]"},
        {m + QStringLiteral("_restoring"), "以“_restoring”结尾"},
        {m + QStringLiteral("_replaced"), "以“_replaced”结尾"},
        {m + QStringLiteral("_replaced_2"), "以“_replaced_2”结尾"},
        {m + QString(21, QChar(0x4E66)), "太长"},
    };
}

}  // namespace folium::db::testing
