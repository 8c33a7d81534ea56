#pragma once
// What the three statistics windows share: the two date pickers (the start
// preset to 1 September 2003, the end to today), the date check, the messages,
// and the save dialog of their workbooks.

#include <QDate>
#include <QString>

#include <optional>

class QDateEdit;
class QWidget;

namespace folium::zubo {

inline constexpr char kStatsDateError[] = "统计时间设置错误，请重新设置！";
inline constexpr char kStatsNoRows[] = "无符合条件的记录，请重新输入！";
inline constexpr char kStatsQueryError[] = "提取数据错误：";
inline constexpr char kStatsInputTitle[] = "输入提示";
inline constexpr char kExportError[] = "导出报表错误，您可能未正确安装MS Excel。错误信息：";
inline constexpr char kExportShortError[] = "导出报表错误：";

inline const QDate kStatsFirstDay{2003, 9, 1};

// A date picker named `name`, dropping a calendar, showing `date` (the holdings
// windows take theirs from here too).
QDateEdit* statsDatePicker(QWidget* parent, const char* name, const QDate& date);

// Dates as the windows write them into titles and information lines.
QString statsDateText(const QDate& date);

// The save dialog for a workbook: proposed name library name + title + today's
// date (characters a file name cannot hold left out), ".xlsx". nullopt when cancelled.
std::optional<QString> askWorkbookName(const QString& libraryName, const QString& title);

// "数据导出成功，保存为文件[" + file name + "]！"
QString exportDoneText(const QString& fileName);

}  // namespace folium::zubo
