#pragma once
// The operators as the operators window lists them: every row of [user] in
// id order, with the seven program-right flags in the window's order.
//
//   readOperators(db) -> rows; the stored password is not read (the window never
//                        shows it)
//
// The flags stand in the window's order, which is not the table's:
// kFlagColumns[i] is check box i's column.

#include <QString>
#include <QVariant>

#include <array>

namespace folium::db {
class Database;
}

namespace folium::admin {

inline constexpr int kRightCount = 7;
// Check boxes 0 to 6: 允许编目, 读者管理, 流通, 报表中心, 系统管理, 期刊管理, 图书采购.
inline constexpr std::array<const char*, kRightCount> kFlagColumns = {"bm", "jimu", "lt", "gaxu",
                                                                      "qiro", "wopa", "cg"};

struct OperatorRow {
    qint64 id = 0;
    QString name;     // yhxm
    QString login;    // dlm
    QString unit;     // yhdw
    QVariant status;  // zt as stored (0 in use, 1 disabled; Null or anything else shows as a fault)
    QString remark;   // bz
    std::array<bool, kRightCount> rights{};  // 1 ticks the box; 0, Null and anything else leave it clear
};

// Throws db::DbError.
QList<OperatorRow> readOperators(db::Database& db);

}  // namespace folium::admin
