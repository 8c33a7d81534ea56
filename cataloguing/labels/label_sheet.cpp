/*
 * Lays out the spine-label report from cat::LabelParams. labelTemplateColumns names the 36
 * template columns, and labelTableColumns takes the 3 × ls that a row of labels fills, plus a
 * spare. labelTable packs the caller's labels into rows of that shape. labelSheetLayout binds each
 * of the 36 boxes to one of those columns and gives its place in twips.
 */
#include "cataloguing/labels/label_sheet.h"

#include <cmath>

namespace folium::labels {

namespace {

// lround rounds halves away from zero: 30 mm gives 1701 and 5 mm (283.5) gives 284.
int twips(double millimetres) { return int(std::lround(millimetres * 56.7)); }

void requireColumns(int ls) {
    if (ls < 1 || ls > 12) throw LabelSheetError(QStringLiteral("标签列数应在1-12之间（现为%1）").arg(ls));
}

}  // namespace

QStringList labelTemplateColumns() {
    QStringList names;
    for (char c = 'a'; c <= 'z'; ++c) names << QString(QLatin1Char(c));
    for (int i = 1; i <= 10; ++i) names << QStringLiteral("a%1").arg(i);
    return names;
}

QStringList labelTableColumns(int ls) {
    requireColumns(ls);
    // At ls 12 all 36 columns are used and there is no spare; ls 3 gives a to j, with j the spare.
    return labelTemplateColumns().mid(0, ls < 12 ? 3 * ls + 1 : 36);
}

db::ResultTable labelTable(const db::ResultTable& labels, int ls) {
    db::ResultTable table;
    table.columns = labelTableColumns(ls);
    if (labels.columnCount() < 3) throw LabelSheetError(QStringLiteral("标签数据应有三列"));
    for (int i = 0; i < labels.rowCount();) {
        QVariantList row(table.columns.size());
        // The inner loop advances i, so each output row takes up to ls labels; unused places and
        // the spare column stay Null.
        for (int k = 0; k < ls && i < labels.rowCount(); ++k, ++i)
            for (int line = 0; line < 3; ++line) row[3 * k + line] = labels.rows[i].value(line);
        table.rows << row;
    }
    return table;
}

LabelSheetLayout labelSheetLayout(const cat::LabelParams& p) {
    requireColumns(p.ls);
    const QStringList columns = labelTableColumns(p.ls);
    LabelSheetLayout sheet;
    const int width = twips(p.dycd), height = twips(p.dygd);
    const qint16 aligns[3] = {p.fa, p.za, p.ja};
    for (int i = 0; i < kLabelBoxes; ++i) {
        LabelBox box;
        if (i < 3 * p.ls) {
            const int k = i / 3, line = i % 3;
            box.column = columns[i];
            box.alignment = cat::LabelAlign(aligns[line]);
            // The offset is rounded once from the whole millimetre sum, so rounding does not build
            // up across labels: a 10 mm gap and 30 mm labels put the second label at 2268.
            box.geometry = QRect(int(std::lround(k * (p.jj + p.dycd) * 56.7)), line * height, width, height);
        } else {
            // Reached only when ls < 12, where index 3 × ls is the spare column; at 12 every box
            // is visible.
            box.column = columns[3 * p.ls];  // the spare, empty column
            box.visible = false;
        }
        sheet.boxes << box;
    }
    // Each row of labels is one band: its three lines and the gap below them.
    sheet.bandHeight = 3 * height + twips(p.hj);
    sheet.portrait = p.dyfx;
    sheet.paperWidth = twips(p.zzkd);
    sheet.paperHeight = twips(p.zzcd);
    sheet.leftMargin = twips(p.lf);
    sheet.topMargin = twips(p.tp);
    sheet.rightMargin = twips(p.rt);
    sheet.bottomMargin = twips(p.bt);
    return sheet;
}

}  // namespace folium::labels
