/*
 * Reads an .xlsx workbook by running unzip -p to pull out its XML parts and parsing each one with
 * QXmlStreamReader. readFirstSheet reads the shared strings and the style number formats first,
 * because the cells of sheet1 index into both; it then returns each cell keyed by its reference.
 * sheetNames lists the names in the workbook part, and cellPosition turns a reference such as "B3"
 * into a row and column. Each failure to run unzip, a missing required part and a sheet that does
 * not parse all throw std::runtime_error.
 */
#include "common/workbook/testing/sheet_reader.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <stdexcept>

namespace folium::workbook::testing {

namespace {

// unzip -p writes the member to standard output. A nonzero exit counts as a missing member: it
// throws, or returns an empty array when `required` is false, so the caller then parses nothing.
QByteArray member(const QString& path, const QString& name, bool required = true)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(-1) || unzip.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("unzip did not run: " + unzip.errorString().toStdString());
    if (unzip.exitCode() != 0) {
        if (!required)
            return {};
        throw std::runtime_error(QStringLiteral("%1 has no %2 (unzip: %3)")
                                     .arg(path, name, QString::fromLocal8Bit(unzip.readAllStandardError()))
                                     .toStdString());
    }
    return unzip.readAllStandardOutput();
}

// Each si item concatenates all its t runs, so a rich-text string comes back whole, and its place
// in the list is its shared-string index; with no sharedStrings part the list is empty.
QStringList sharedStrings(const QString& path)
{
    QStringList strings;
    QXmlStreamReader xml(member(path, QStringLiteral("xl/sharedStrings.xml"), false));
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && inItem) {
            current += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// Number format of each cell style (cellXfs), by style index.
QStringList styleFormats(const QString& path)
{
    // Seeded with id 0 as no format and id 14 as a date; numFmt entries from the file add ids or
    // replace these, and any id not in the map yields an empty string.
    QMap<int, QString> codes{{0, QString()}, {14, QStringLiteral("m/d/yyyy")}};
    QStringList formats;
    QXmlStreamReader xml(member(path, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            codes[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                xml.attributes().value(QLatin1String("formatCode")).toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
            formats << codes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return formats;
}

}  // namespace

SheetCells readFirstSheet(const QString& path)
{
    const QStringList strings = sharedStrings(path);
    const QStringList formats = styleFormats(path);
    SheetCells cells;
    QXmlStreamReader xml(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("c"))
            continue;
        const QString name = xml.attributes().value(QLatin1String("r")).toString();
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        // A cell with no s attribute reads 0 and takes the first style's format.
        const int style = xml.attributes().value(QLatin1String("s")).toInt();
        SheetCell cell;
        cell.format = formats.value(style);
        QString value;
        QString inlineText;
        // Walks the children of c up to its end tag; skipCurrentElement passes over others such as
        // a formula.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v"))
                value = xml.readElementText();
            else if (xml.name() == QLatin1String("is"))
                inlineText = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                xml.skipCurrentElement();
        }
        if (type == QLatin1String("s")) {
            // The value is an index into the shared strings; an index out of range gives empty
            // text through value().
            cell.text = strings.value(value.toInt());
        } else if (type == QLatin1String("inlineStr")) {
            cell.text = inlineText;
        } else if (type == QLatin1String("str")) {
            cell.text = value;
        } else if (type == QLatin1String("b")) {
            cell.kind = CellKind::Boolean;
            cell.text = value;
        } else {
            cell.kind = CellKind::Number;
            cell.text = value;
        }
        // A repeated reference replaces the earlier cell.
        cells.insert(name, cell);
    }
    // A parse error ends the loop through atEnd(), so the error is only checked here, after it.
    if (xml.hasError())
        throw std::runtime_error("sheet1.xml: " + xml.errorString().toStdString());
    return cells;
}

QStringList sheetNames(const QString& path)
{
    QStringList names;
    QXmlStreamReader xml(member(path, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

// Leading letters are read as base 26 with A as 1, e.g. "AB12" gives column 1*26+2 = 28 and row
// 12; the pair returned is {row, column}, and it expects upper-case letters.
std::pair<int, int> cellPosition(const QString& name)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < name.size() && name[i].isLetter(); ++i)
        column = column * 26 + (name[i].unicode() - u'A' + 1);
    return {name.mid(i).toInt(), column};
}

}  // namespace folium::workbook::testing
