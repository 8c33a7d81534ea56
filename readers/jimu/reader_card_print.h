#pragma once
// The printed reader cards, one card (85.6 × 54 mm, framed) per reader, four to
// a page: the library's name and "读者证", 证号, 姓名, 性别, 类型 and 有效期, the
// card number as a Code 39 barcode. Four layouts:
//   drp_dzz       a new card, without a photo place
//   drp_NewZPdzz  a new card with the photo place: the reader's photo, or a box
//                 marked "贴照片" when there is none
//   drp_PRTZP     a re-issued card (marked "补办"), without a photo place
//   drp_PRTZPdzz  a re-issued card with the photo place
// The rows are those of sel_dzz (dzzh, dzxm, sex, dzlx, dzdw, yxq, zp).

#include "common/barcode/font_choice.h"
#include "common/db/result_table.h"

#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::jimu {

struct ReaderCards {
    QString libraryName;
    bool reissue = false;  // the re-issue layouts
    bool photo = false;    // with the photo place
    barcode::BarcodeFontChoice font;  // the barcode's font, when the operator chose one
    db::ResultTable rows;
};

// The layout's name for these cards ("drp_dzz" …).
QString cardLayoutName(const ReaderCards& cards);
// The layout set for one showing.
std::unique_ptr<report::Report> readerCardReport(const ReaderCards& cards);

}  // namespace folium::jimu
