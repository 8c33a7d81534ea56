#pragma once
// The printed loan list of the reader at the two-box desk ("打印单个读者借阅明细表"):
// what the desk's list shows, headed with the library and the reader, with the
// total price and the number of loans.

#include "common/db/result_table.h"

#include <QString>

#include <memory>

class QTableWidget;

namespace folium::report {
class Report;
}

namespace folium::vexa {

struct ListReader {
    QString card, name, unit, type;
};

// The layout of the report, without data.
std::unique_ptr<report::Report> makeDrp_jylb();

// The rows of the desk's list as the report reads them: sm, tmh, jc (the call
// number), jcrq, yhrq, jg, in the list's order.
db::ResultTable loanListRows(const QTableWidget& grid);

// Builds the report for the grid and shows it modally (preview with printing).
void printLoanList(const QTableWidget& grid, const ListReader& reader, const QString& libraryName);
// The same report, bound, without showing it (for printing to a file).
std::unique_ptr<report::Report> boundLoanList(const QTableWidget& grid, const ListReader& reader,
                                              const QString& libraryName);

}  // namespace folium::vexa
