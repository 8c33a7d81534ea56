#pragma once
// A new Excel workbook (.xlsx) of one worksheet, filled cell by cell and written
// once, at the end, to its file.
//
//   workbook::Workbook book;
//   book.setText(1, 1, libraryName + title);          // cell A1
//   book.setValue(5, 2, rows.value(0, 1));             // by the value's type (below)
//   book.setMoney(5, 7, Money::fromCents(2550));       // the number 25.5, shown 25.50
//   book.save(fileName);                               // throws WorkbookError with the reason
//
// Rows and columns count from 1 as the sheet shows them: (1, 1) is A1, (5, 3) C5.
// Cells hold native types: text; whole and decimal numbers; money as a number
// taken from its cents and shown with two places; dates as date cells shown
// yyyy-mm-dd (with a time of day: yyyy-mm-dd hh:mm:ss). A cell set again keeps
// the last value. Nothing else is formatted (no fonts, widths or merged cells).
//
// setValue by the value's type:
//   Null, invalid, empty text            the cell stays empty
//   text                                 text
//   int, qint64 and the other integers   a whole number
//   double, float                        a decimal number
//   bool                                 TRUE / FALSE
//   folium::Money                        money
//   QDate, QDateTime                     a date / a date and time (midnight: a date)
//   anything else                        its text
// A date the sheet cannot hold as a date (before 1900-01-01 or after 9999-12-31)
// is written as its text "yyyy-MM-dd".
//
// save() builds the workbook away from the target and then puts it in place
// whole: the file under the name is there complete or not at all, and a file
// already there is replaced only by a complete workbook. Every failure throws
// WorkbookError naming the reason: a folder that cannot be written, a text longer
// than a cell holds (32767 characters), a cell beyond the sheet (1048576 rows,
// 16384 columns).

#include "common/money/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <map>
#include <stdexcept>
#include <utility>

namespace folium::workbook {

// What the save dialogs propose for a workbook.
inline constexpr const char* kFileSuffix = "xlsx";
inline constexpr const char* kFileFilter = "Excel文件(*.xlsx)|*.xlsx|所有文件(*.*)|*.*";

class WorkbookError : public std::runtime_error {
public:
    // What refused the workbook: a cell (its text, its place), or the file and
    // the disk it is written to (no name, a folder that cannot be written, a
    // full disk, a file the operator may not change).
    enum class Cause { Cell, File };

    explicit WorkbookError(const QString& message, Cause cause = Cause::Cell)
        : std::runtime_error(message.toStdString()), m_message(message), m_cause(cause) {}
    const QString& message() const { return m_message; }
    Cause cause() const { return m_cause; }

private:
    QString m_message;
    Cause m_cause;
};

class Workbook {
public:
    void setValue(int row, int column, const QVariant& value);
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double number);
    void setInteger(int row, int column, qint64 number);
    void setMoney(int row, int column, Money amount);
    void setDate(int row, int column, const QDate& date);
    void setDateTime(int row, int column, const QDateTime& at);

    void save(const QString& fileName) const;

private:
    std::map<std::pair<int, int>, QVariant> m_cells;
};

}  // namespace folium::workbook
