#pragma once
// Reading back a written workbook's first worksheet, as a spreadsheet program
// would: the file is unzipped (the `unzip` tool) and its sheet, shared strings
// and styles parsed.
//
//   const SheetCells cells = readFirstSheet(path);   // throws std::runtime_error
//   cells.at("A1").kind == CellKind::Text; cells.at("A1").text == "测试图书馆图书目录"
//   cells.at("G5").kind == CellKind::Number; cells.at("G5").text == "25.5"; .format == "0.00"
//   sheetNames(path) == {"Sheet1"}

#include <QMap>
#include <QString>
#include <QStringList>

namespace folium::workbook::testing {

enum class CellKind { Text, Number, Boolean };

struct SheetCell {
    CellKind kind = CellKind::Text;
    QString text;    // the text, or the number as the file holds it
    QString format;  // the number format of the cell's style; empty for none
};

using SheetCells = QMap<QString, SheetCell>;  // by cell name ("A1")

SheetCells readFirstSheet(const QString& path);
QStringList sheetNames(const QString& path);

// The row and column of a cell name: "C5" -> {5, 3}.
std::pair<int, int> cellPosition(const QString& name);

}  // namespace folium::workbook::testing
