#pragma once
// What the launcher keeps of the operator who logged in last: the values of the
// launch line, the name shown in the status bar and the seven program rights.

#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

namespace folium::launcher {

// Right flag indexes, in the order of the operator table's right columns.
enum RightFlag : int {
    RightAcquisitions = 0,  // cg
    RightCataloguing = 1,   // bm
    RightReaders = 2,       // jimu
    RightCirculation = 3,   // lt
    RightReports = 4,       // gaxu
    RightAdministration = 5,// qiro
    RightPeriodicals = 6,   // wopa
};
inline constexpr int kRightFlagCount = 7;
// Column position (from 0, in `select *` order) of the first right flag.
inline constexpr int kFirstRightColumn = 6;

struct OperatorSession {
    QString loginName;        // dlm, trimmed
    QString operatorName;     // yhxm, trimmed
    QString storedPassword;   // yhmm exactly as stored
    std::int16_t userId = 0;  // id
    QString libraryName;      // the library that runs the system
    QTime loginTime;          // when the login was accepted (the status bar's 登录时间)
    std::array<std::int16_t, kRightFlagCount> rightFlags{};  // 1 allows, anything else does not
};

// A flag allows its program only when it holds exactly 1.
inline bool rightAllows(std::int16_t flag) { return flag == 1; }

}  // namespace folium::launcher
