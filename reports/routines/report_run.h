#pragma once
// One run of a report: the check of the two numbers, the five parameters, the
// call of the report's routine and the check of its result.
//
//   checkNumbers("0000012", "", lengths)        NumberCheck::Ok
//   unitPattern(0, "所有读者") / unitPattern(2, "二系")   "%" / "%二系%"
//   const db::ResultTable rows = runReport(db, "sel_jsqd", params);

#include "report_setup.h"

#include "common/db/search/column_width.h"
#include "common/db/result_table.h"

#include <QDate>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::reports {

inline constexpr char kAllReaders[] = "所有读者";
inline constexpr char kBadStartNumber[] = "开始号码输入错误！";
inline constexpr char kBadEndNumber[] = "结束号码输入错误！";
inline constexpr char kNoRows[] = "无符合条件的记录!";
inline constexpr char kNotInstalled[] = "对不起，您选择的报表尚未安装，请与供应商联系!";
inline constexpr char kReportError[] = "报表中心错误：";

// A number is empty or has the length of a barcode or of a card; the start is
// looked at first.
enum class NumberCheck { Ok, BadStart, BadEnd };
NumberCheck checkNumbers(const QString& start, const QString& end, const NumberLengths& lengths);

// The unit pattern of the combo box: "%" while its first item ("所有读者") is
// chosen, otherwise "%" + its text + "%".
QString unitPattern(int currentIndex, const QString& text);
// The column the unit pattern is matched against (the reader's unit), for the
// box's width.
db::TextColumn unitColumn();

struct RunParams {
    QDate start, end;
    QString unitPattern = QStringLiteral("%");
    QString from, to;
};

// Calls the routine named `procedure` (routine names ignore letter case) with
// the five parameters. Throws DbError: no routine of that name ("没有这个报表：
// name"), the routine's own failure, or a result of fewer than five columns.
db::ResultTable runReport(db::Database& db, const QString& procedure, const RunParams& params);

}  // namespace folium::reports
