#include "excel_source.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

namespace folium::import {

namespace {

QString fileText(const QString& path) {
    return QStringLiteral("文件[%1]").arg(path);
}

// Date, datetime and time cells arrive from FreeXL as text and are parsed here; any other cell
// type, such as a blank, becomes a null QVariant.
QVariant cellValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QVariant(qlonglong(cell.value.int_value));
    case FREEXL_CELL_DOUBLE:
        return QVariant(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QVariant(QString::fromUtf8(cell.value.text_value));
    case FREEXL_CELL_DATE:
        return QVariant(QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate));
    case FREEXL_CELL_DATETIME:
        return QVariant(QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME:
        return QVariant(QTime::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate));
    default:
        return QVariant();
    }
}

// A field name from a heading cell: numbers written as the sheet shows them.
QString headingText(const QVariant& v, int column) {
    // A blank heading is named after its 1-based column, so column 0 becomes "F1".
    if (v.isNull())
        return QStringLiteral("F%1").arg(column + 1);
    // Fifteen significant digits print a heading of 12.0 as "12" and keep longer numbers as the
    // sheet shows them.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace

ExcelSource::ExcelSource(const QString& path, const Credentials&) : m_path(path) {
    // A workbook's open password is not supported by the reader; a protected
    // workbook is refused below with its own message.
    if (!QFile::exists(path))
        throw ImportError(fileText(path) + QStringLiteral("不存在！"));
    const QByteArray native = QFile::encodeName(path);
    if (freexl_open(native.constData(), &m_handle) != FREEXL_OK) {
        freexl_close(m_handle);
        // Cleared so that the destructor does not close the handle a second time.
        m_handle = nullptr;
        throw ImportError(fileText(path) + QStringLiteral("不是有效的MS Excel文件！"));
    }
    unsigned int info = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(m_handle);
        m_handle = nullptr;
        throw ImportError(fileText(path) + QStringLiteral("设有密码保护，无法读取！"));
    }
    unsigned int count = 0;
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    // A sheet whose name cannot be read keeps its place with an empty name, which keeps list
    // positions equal to FreeXL's sheet indexes.
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            m_sheets << QString::fromUtf8(name);
        else
            m_sheets << QString();
    }
}

ExcelSource::~ExcelSource() {
    if (m_handle)
        freexl_close(m_handle);
}

QStringList ExcelSource::tables() {
    QStringList names;
    for (const QString& s : m_sheets)
        names << s + QLatin1Char('$');
    return names;
}

SourceTable ExcelSource::read(const QString& table) {
    // This works because tables() lists the sheets in workbook order. With duplicate names the
    // first sheet wins.
    const int index = tables().indexOf(table);
    if (index < 0)
        throw ImportError(QStringLiteral("源表[%1]不存在！").arg(table));
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        throw ImportError(QStringLiteral("无法读取工作表[%1]！").arg(table));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        throw ImportError(QStringLiteral("无法读取工作表[%1]！").arg(table));

    SourceTable t;
    t.name = table;
    // An empty sheet yields a table with no fields and no rows.
    if (rows == 0)
        return t;
    auto readRow = [&](unsigned int r) {
        QVariantList values;
        values.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // One unreadable cell aborts the whole table, and the message gives the row and column
            // counted from 1.
            if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK)
                throw ImportError(QStringLiteral("工作表[%1]第%2行第%3列无法读取！").arg(table).arg(r + 1).arg(c + 1));
            values << cellValue(cell);
        }
        return values;
    };
    const QVariantList heading = readRow(0);
    for (int c = 0; c < heading.size(); ++c)
        t.fields << headingText(heading[c], c);
    for (unsigned int r = 1; r < rows; ++r) {
        QVariantList values = readRow(r);
        // Rows left wholly empty below the data are not records.
        bool empty = true;
        for (const QVariant& v : values)
            if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                empty = false;
        if (!empty)
            t.rows << values;
    }
    return t;
}

}  // namespace folium::import
