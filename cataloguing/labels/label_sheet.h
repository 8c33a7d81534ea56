#pragma once
// The spine-label sheet laid out from the label parameters: which of the label
// report's 36 boxes show which column of the label table, where, in which font
// and alignment, and the label table itself (one row per row of labels).
//
//   labelTableColumns(ls)        the template columns a .. z, a1 .. a10 a row of
//                                `ls` labels uses (3 x ls), plus the spare column
//                                3 x ls when ls < 12 (the hidden boxes show it)
//   labelTable(labels, ls)       fields 0, 1 and 2 of each label (the caller's rows,
//                                in order) into rows of `ls` labels; a short last
//                                row keeps its places empty
//   labelSheetLayout(params)     the 36 boxes, the band height and the page
//
// Lengths are twips (a millimetre is 56.7 twips). A column count outside 1 to 12
// cannot be laid out: both throw LabelSheetError.

#include "cataloguing/routines/label_params.h"
#include "common/db/result_table.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <stdexcept>

namespace folium::labels {

inline constexpr int kLabelBoxes = 36;

class LabelSheetError : public std::runtime_error {
public:
    explicit LabelSheetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The 36 columns of the template table bqmb, in order.
QStringList labelTemplateColumns();
QStringList labelTableColumns(int ls);

// `labels`: at least three columns.
db::ResultTable labelTable(const db::ResultTable& labels, int ls);

struct LabelBox {
    QString column;      // the label table's column it shows
    bool visible = true;
    QRect geometry;      // twips within the band
    cat::LabelAlign alignment = cat::LabelAlign::Left;
};

struct LabelSheetLayout {
    QList<LabelBox> boxes;  // Text1 .. Text36
    int bandHeight = 0;     // twips: 3 x dygd + hj
    bool portrait = true;
    int paperWidth = 0, paperHeight = 0;  // twips, zzkd and zzcd
    int leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
};

LabelSheetLayout labelSheetLayout(const cat::LabelParams& params);

}  // namespace folium::labels
