#pragma once
// The panels both lending desks show: the reader panel, the copy panel and
// the loan list, with the routines that fill them from the lending core's
// results. Each desk keeps its own members; these build and fill them.

#include "circulation/lending/loan_list.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reader_check.h"

#include <QString>

#include <optional>

class QGroupBox;
class QLabel;
class QTableWidget;
class QWidget;

namespace folium::db {
class Database;
}

namespace folium::vexa {

// "读者信息": the values Label3_0..10, the message label Label7 (drawn in
// messageStyle) and the photograph Img.
QGroupBox* buildReaderPanel(QWidget* parent, QLabel* (&Label3)[11], QLabel*& Label7, QLabel*& Img,
                            const QString& messageStyle);
// "图书信息": the values Label5_0..10.
QGroupBox* buildCopyPanel(QWidget* parent, QLabel* (&Label5)[11]);
// "借阅列表": the grid msgrd, with `rows` empty lines at first.
QGroupBox* buildLoanList(QWidget* parent, QTableWidget*& msgrd, int rows);

// The loan list's headings and column widths.
void showLoanHead(QTableWidget& msgrd);
// The reader's values and photograph, and his limits when the check found them.
void showReaderPanel(const lending::ReaderCheck& check, QLabel* const (&Label3)[11], QLabel* Img);
// The copy's values; 借书日期 and 应还日期 are those of its loan, empty when it
// is not on loan (never another copy's).
void showCopyPanel(const lending::CopyInfo& copy, QLabel* const (&Label5)[11]);
// The copy panel again after a loan or a renewal: with the new loan's dates, as
// the loan list shows them.
void showCopyPanelAgain(db::Database& db, const QString& barcode, QLabel* const (&Label5)[11]);
// Fills the grid (at least minRows lines) and the loan count; returns the count.
int showLoanRows(const lending::LoanList& list, QTableWidget& msgrd, int minRows, QLabel* countLabel);
// The loans of a reader that could not be read: no row and no count shown, the list
// marked as not read (common/widgets/list_reading.h).
void dropLoanRows(QTableWidget& msgrd, int minRows, QLabel* countLabel);

}  // namespace folium::vexa
