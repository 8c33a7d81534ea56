#pragma once
// The spine-label report "标签打印": one detail band of 36 text boxes (three
// lines for each of at most twelve labels across), laid out at every showing
// from the label parameters (cataloguing/labels/label_sheet.h).
//
//   labelSheetReport(labels, params)   the report bound to the rows of labels
//                                      (fields 0, 1, 2 of each: its three lines)
//   SetReport(labels, params, printer) applies the sheet's paper, orientation and
//                                      margins to the printer, then shows the labels
//                                      in the modal preview; false, after its message,
//                                      for a closed or empty recordset or an error
//                                      ("SetReport Error:" + description)

#include "cataloguing/routines/label_params.h"
#include "common/db/result_table.h"
#include "common/report/report.h"

#include <memory>

class QPrinter;

namespace folium::db {
class Recordset;
}

namespace folium::zubo {

inline constexpr const char* kRecordsetClosed = "Recordset  already close!";
inline constexpr const char* kNoLabelData = "No Data in Recordset!";

std::unique_ptr<report::Report> makeNdrp();
std::unique_ptr<report::Report> labelSheetReport(const db::ResultTable& labels, const cat::LabelParams& params);

// The report's sheet (paper, orientation, margins) from the parameters.
report::PageSetup labelSheetPage(const cat::LabelParams& params);

bool SetReport(const db::Recordset& labels, const cat::LabelParams& params, QPrinter* printer);

// The rows of a recordset as a table (every visible row, from the first).
db::ResultTable recordsetRows(const db::Recordset& rs);

}  // namespace folium::zubo
