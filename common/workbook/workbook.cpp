/*
 * Workbook keeps its cells in an ordered map keyed by (row, column), and setValue reduces each
 * value to one of a few stored types: text, qint64, double, bool, Money, QDate or QDateTime; null
 * and empty values erase the cell. save() rejects a blank name, opens a platform OutputFile beside
 * the target, and points libxlsxwriter's scratch folder at the target's folder. It then writes
 * every stored cell through SheetWriter, closes the libxlsxwriter workbook and commits the file
 * only after that close succeeds. Cell problems throw WorkbookError naming the cell; file problems
 * are rethrown through cannotWrite naming the file. LxwWorkbook closes a half-built workbook when
 * an exception leaves the block.
 */
#include "common/workbook/workbook.h"

#include "common/platform/disk_space.h"
#include "common/platform/output_file.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace folium::workbook {

namespace {

// Rows and columns a worksheet holds.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Letters are bijective base 26: column 28 gives (27 % 26) = 'B', then c = 27 / 26 = 1 gives 'A',
// so "AB"; column 16384 gives "XFD". A place outside the sheet cannot be lettered, so it is named
// in words instead; the save test expects "第1048577行第1列".
QString cellName(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return QStringLiteral("第%1行第%2列").arg(row).arg(column);
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// An invalid date fails here as well. setValue turns any date that fails into text instead of a
// date cell.
bool fitsDateCell(const QDate& date)
{
    return date.isValid() && date >= QDate(1900, 1, 1) && date <= QDate(9999, 12, 31);
}

// Seconds go over whole; setValue has already cut a QDateTime down to whole seconds, and dates
// arrive at midnight.
lxw_datetime toLxw(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

// The workbook while it is written: freed on every path.
struct LxwWorkbook {
    lxw_workbook* book = nullptr;
    // save sets book to null after its own workbook_close, so this closes only when an exception
    // skips that call, and never twice.
    ~LxwWorkbook()
    {
        if (book)
            workbook_close(book);  // after a failure: frees it, the half-made file is thrown away
    }
};

// The three number formats are added once per workbook in the constructor; every money, date and
// date-time cell written refers to one of them.
class SheetWriter {
public:
    SheetWriter(lxw_workbook* book, lxw_worksheet* sheet) : m_sheet(sheet)
    {
        m_money = workbook_add_format(book);
        format_set_num_format(m_money, "0.00");
        m_date = workbook_add_format(book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    }

    // Only the types setValue stores arrive here, so default receives only QString. Rows and
    // columns count from 1 here and from 0 in libxlsxwriter.
    void write(int row, int column, const QVariant& value)
    {
        // fail throws, so no out-of-range index reaches libxlsxwriter.
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            fail(row, column, QStringLiteral("超出工作表的范围（%1行，%2列）").arg(kMaxRows).arg(kMaxColumns));
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        lxw_error error = LXW_NO_ERROR;
        // Money is a custom meta type, so it is matched by metaType before the switch on typeId.
        if (value.metaType() == QMetaType::fromType<Money>()) {
            // 2550 cents becomes 25.5, and the "0.00" format shows it as 25.50; -50 becomes -0.5.
            error = worksheet_write_number(m_sheet, r, c, double(value.value<Money>().cents()) / 100.0, m_money);
        } else {
            switch (value.typeId()) {
            case QMetaType::QDate: {
                lxw_datetime at = toLxw(QDateTime(value.toDate(), QTime(0, 0)));
                error = worksheet_write_datetime(m_sheet, r, c, &at, m_date);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = value.toDateTime();
                lxw_datetime at = toLxw(dt);
                // A QDateTime at exactly midnight gets the date-only format; 18:00 is 0.75 of a
                // day and shows its time.
                error = worksheet_write_datetime(m_sheet, r, c, &at, dt.time() == QTime(0, 0) ? m_date : m_dateTime);
                break;
            }
            case QMetaType::Bool:
                error = worksheet_write_boolean(m_sheet, r, c, value.toBool(), nullptr);
                break;
            case QMetaType::Double:
            case QMetaType::LongLong:
                // Every stored integer is a qint64 by now, so this case and the Double case write
                // it as a double.
                error = worksheet_write_number(m_sheet, r, c, value.toDouble(), nullptr);
                break;
            default: {
                // libxlsxwriter returns an error for text longer than a cell holds; that error
                // reaches fail below, giving "单元格B2：…".
                const QByteArray text = value.toString().toUtf8();
                error = worksheet_write_string(m_sheet, r, c, text.constData(), nullptr);
            }
            }
        }
        if (error != LXW_NO_ERROR)
            fail(row, column, QString::fromUtf8(lxw_strerror(error)));
    }

private:
    [[noreturn]] static void fail(int row, int column, const QString& reason)
    {
        // Cause is left at its default, Cell.
        throw WorkbookError(QStringLiteral("单元格%1：%2").arg(cellName(row, column), reason));
    }

    lxw_worksheet* m_sheet;
    lxw_format* m_money = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
};

}  // namespace

void Workbook::setValue(int row, int column, const QVariant& value)
{
    const std::pair<int, int> at{row, column};
    // Setting null over a value removes the earlier value; the test's C6 is left empty this way.
    if (!value.isValid() || value.isNull()) {
        m_cells.erase(at);
        return;
    }
    if (value.metaType() == QMetaType::fromType<Money>()) {
        m_cells[at] = value;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        // Only empty text erases; text of spaces alone is kept, and " 前后有空格 " keeps its spaces.
        if (value.toString().isEmpty())
            m_cells.erase(at);
        else
            m_cells[at] = value;
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Every integer kind is stored as qint64, so write needs a single integer case.
        m_cells[at] = QVariant(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        m_cells[at] = QVariant(value.toDouble());
        return;
    case QMetaType::Bool:
        m_cells[at] = value;
        return;
    case QMetaType::QDate:
        // 1899-12-30 fails fitsDateCell and goes through setText as the text "1899-12-30".
        if (fitsDateCell(value.toDate()))
            m_cells[at] = value;
        else
            setText(row, column, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (fitsDateCell(dt.date()))
            m_cells[at] = QVariant(QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second())));
        else
            setText(row, column, dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    }
    default:
        // Any other type goes in as its text, and empty text through setText erases the cell.
        setText(row, column, value.toString());
    }
}

// Each typed setter wraps its value and goes through setValue, so the rules above apply to all of
// them.
void Workbook::setText(int row, int column, const QString& text) { setValue(row, column, QVariant(text)); }
void Workbook::setNumber(int row, int column, double number) { setValue(row, column, QVariant(number)); }
void Workbook::setInteger(int row, int column, qint64 number) { setValue(row, column, QVariant(number)); }
void Workbook::setMoney(int row, int column, Money amount) { setValue(row, column, QVariant::fromValue(amount)); }
void Workbook::setDate(int row, int column, const QDate& date) { setValue(row, column, QVariant(date)); }
void Workbook::setDateTime(int row, int column, const QDateTime& at) { setValue(row, column, QVariant(at)); }

void Workbook::save(const QString& fileName) const
{
    const auto cannotWrite = [&fileName](const QString& reason) {
        return WorkbookError(QStringLiteral("不能写入文件“%1”：%2").arg(fileName, reason), WorkbookError::Cause::File);
    };
    // A name of spaces alone is refused here as well, before any file is made.
    if (fileName.trimmed().isEmpty())
        throw WorkbookError(QStringLiteral("没有给出文件名"), WorkbookError::Cause::File);

    // Written under the output file's temporary name beside the target, with the
    // writer's own scratch in the target's folder as well: a target the operator
    // may not change is refused before anything is made, a full disk is the
    // target's disk, and nothing goes to the system's temporary folder.
    try {
        platform::OutputFile out(fileName);
        // The handle is closed before workbook_new_opt writes to out.temporaryName() on its own.
        out.closeDevice();
        const QString folder = QFileInfo(out.target()).absolutePath();
        const QByteArray made = QFile::encodeName(out.temporaryName());
        // options.tmpdir points into this array's data, so the array is declared outside the inner
        // block and outlives the workbook.
        QByteArray tmpdir = QFile::encodeName(folder);
        lxw_workbook_options options{};
        options.tmpdir = tmpdir.data();
        {
            LxwWorkbook book;
            book.book = workbook_new_opt(made.constData(), &options);
            if (!book.book)
                throw cannotWrite(platform::writeFailure(folder, QStringLiteral("不能建立工作簿")));
            lxw_worksheet* sheet = workbook_add_worksheet(book.book, nullptr);
            if (!sheet)
                throw cannotWrite(QStringLiteral("不能建立工作表"));
            SheetWriter writer(book.book, sheet);
            // std::map order writes the cells row by row, and left to right within a row.
            for (const auto& [at, value] : m_cells)
                writer.write(at.first, at.second, value);
            // Closing explicitly lets its error be reported; clearing the pointer keeps the
            // destructor from closing it again.
            const lxw_error closed = workbook_close(book.book);
            book.book = nullptr;
            if (closed != LXW_NO_ERROR)
                throw cannotWrite(platform::writeFailure(folder, QString::fromUtf8(lxw_strerror(closed))));
        }
        // commit is reached only after every cell was written and the close succeeded; any throw
        // above skips it.
        out.commit();
    } catch (const platform::OutputError& e) {
        throw cannotWrite(e.reason());
    }
}

}  // namespace folium::workbook
