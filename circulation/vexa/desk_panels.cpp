/*
 * Builds the three group boxes a lending desk shows and fills them from the lending core's
 * results. The build functions create the labels and grid as children of each box and hand them
 * back through the caller's reference parameters, so the desk keeps the pointers and Qt owns the
 * widgets. The show functions only write text: showReaderPanel, showCopyPanel and
 * showCopyPanelAgain fill the panels, showLoanRows refills the grid and the count label, and
 * dropLoanRows blanks them. Both of the last two finish with showLoanHead, so the headings, widths
 * and hidden columns are set again after each refill.
 */
#include "desk_panels.h"

#include "common/db/row.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/list_reading.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::vexa {

namespace {

// An invalid or null date shows as an empty cell, not as text.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// Column widths in twips, shown a little wider than 15 twips a pixel: the
// list's font is larger than the one the widths were measured for.
int px(int twips) { return twips / 12; }

// Indexed like the grid's 13 columns. Column 0 has no heading and takes no data, because
// showLoanRows writes list field f into column f + 1.
const char* const kHeadings[] = {"", "条码号", "题　名", "著　者", "索书号", "卷次", "藏　址", "单价", "借书日期　", "应还日期", "", "", "套价"};
// A width of 0 hides that column, here columns 10 and 11. Example: the 题名 column gets px(3050) =
// 254 pixels.
const int kWidths[] = {300, 1200, 3050, 800, 1100, 500, 1000, 700, 1000, 1000, 0, 0, 600};

}  // namespace

QGroupBox* buildReaderPanel(QWidget* parent, QLabel* (&Label3)[11], QLabel*& Label7, QLabel*& Img,
                            const QString& messageStyle) {
    auto* readerBox = new QGroupBox(QStringLiteral("读者信息"), parent);
    auto* readerGrid = new QGridLayout(readerBox);
    const char* captions[] = {"读者证号：", "状　态：", "姓　　名：", "性　别：", "读者单位：", "读者类型：",
                              "欠　　款：", "有效期至：", "已借数量：", "可借数量：", "可借天数："};
    // The values sit two to a row, each with its caption on the left. Value i goes to row i / 2
    // and column (i % 2) * 2 + 1: value 7 lands at row 3, column 3, and value 10 at row 5, column
    // 1.
    for (int i = 0; i < 11; ++i) {
        Label3[i] = new QLabel(readerBox);
        Label3[i]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        Label3[i]->setMinimumWidth(110);
        readerGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), readerBox), i / 2, (i % 2) * 2);
        readerGrid->addWidget(Label3[i], i / 2, (i % 2) * 2 + 1);
    }
    Label7 = new QLabel(readerBox);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(messageStyle);
    // Label7 goes below the six value rows and spans all four caption and value columns.
    readerGrid->addWidget(Label7, 6, 0, 1, 4);
    Img = new QLabel(readerBox);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setFixedSize(110, 140);
    Img->setFrameShape(QFrame::Box);
    Img->setScaledContents(true);
    // The photograph takes a fifth column, beside rows 0 to 5.
    readerGrid->addWidget(Img, 0, 4, 6, 1);
    return readerBox;
}

QGroupBox* buildCopyPanel(QWidget* parent, QLabel* (&Label5)[11]) {
    auto* copyBox = new QGroupBox(QStringLiteral("图书信息"), parent);
    auto* copyGrid = new QGridLayout(copyBox);
    const char* copyCaptions[] = {"题　名：", "丛书名：", "著　者：", "索书号：", "条码号：", "卷　次：",
                                  "藏　址：", "单　价：", "套　价：", "借书日期：", "应还日期："};
    for (int i = 0; i < 11; ++i) {
        // Only 套价 (index 8) starts as "0.00"; every other value starts empty.
        Label5[i] = new QLabel(i == 8 ? QStringLiteral("0.00") : QString(), copyBox);
        Label5[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5[i]->setMinimumWidth(110);
        // The first three values get a row each, with the value spanning three columns. The rest
        // go two to a row: i = 3 goes to row 3, column 0, and i = 10 goes to row 6, column 2.
        const int row = i < 3 ? i : 3 + (i - 3) / 2;
        const int column = i < 3 ? 0 : ((i - 3) % 2) * 2;
        copyGrid->addWidget(new QLabel(QString::fromUtf8(copyCaptions[i]), copyBox), row, column);
        copyGrid->addWidget(Label5[i], row, column + 1, 1, i < 3 ? 3 : 1);
    }
    return copyBox;
}

QGroupBox* buildLoanList(QWidget* parent, QTableWidget*& msgrd, int rows) {
    auto* listBox = new QGroupBox(QStringLiteral("借阅列表"), parent);
    auto* listLayout = new QVBoxLayout(listBox);
    // The grid has 13 columns, matching kHeadings, and starts with `rows` empty lines.
    msgrd = new QTableWidget(rows, 13, listBox);
    msgrd->setObjectName(QStringLiteral("msgrd"));
    msgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*msgrd);
    msgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    msgrd->verticalHeader()->hide();
    listLayout->addWidget(msgrd);
    return listBox;
}

void showLoanHead(QTableWidget& msgrd) {
    // The column count is set again because a caller may have changed it; widths and hidden
    // columns are then applied column by column.
    msgrd.setColumnCount(13);
    QStringList headings;
    for (const char* h : kHeadings) headings << QString::fromUtf8(h);
    msgrd.setHorizontalHeaderLabels(headings);
    for (int c = 0; c < 13; ++c) {
        msgrd.setColumnWidth(c, px(kWidths[c]));
        msgrd.setColumnHidden(c, kWidths[c] == 0);
    }
    // Rows are at least px(300) = 25 pixels high.
    msgrd.verticalHeader()->setMinimumSectionSize(px(300));
}

void showReaderPanel(const lending::ReaderCheck& check, QLabel* const (&Label3)[11], QLabel* Img) {
    // Only a check that shows a reader fills values 0 to 7 and the photograph. Value 8 (已借数量) is
    // written by showLoanRows.
    if (check.shown) {
        for (int i = 0; i < 8; ++i) Label3[i]->setText(check.panel.values.value(i));
        QPixmap photo;
        // Without a photo the pixmap stays empty, so the previous reader's picture is cleared, not
        // kept.
        if (check.panel.hasPhoto) photo.loadFromData(check.panel.photo);
        Img->setPixmap(photo);
    }
    // The limits come from the check's rules and are left untouched when it found none.
    if (check.rules) {
        Label3[9]->setText(QString::number(check.rules->maxLoans));
        Label3[10]->setText(QString::number(check.rules->loanDays));
    }
}

void showCopyPanel(const lending::CopyInfo& copy, QLabel* const (&Label5)[11]) {
    // QStringList::value gives an empty string for a missing index, so a shorter labels list
    // blanks the remaining values.
    for (int i = 0; i < 9; ++i) Label5[i]->setText(copy.labels.value(i));
    Label5[9]->setText(copy.loanDate.isValid() ? dateText(copy.loanDate) : QString());
    Label5[10]->setText(copy.dueDate.isValid() ? dateText(copy.dueDate) : QString());
}

void showCopyPanelAgain(db::Database& db, const QString& barcode, QLabel* const (&Label5)[11]) {
    // When the barcode no longer finds a copy, the panel keeps what it showed.
    if (const std::optional<lending::CopyInfo> copy = lending::lookupCopy(db, barcode)) showCopyPanel(*copy, Label5);
}

int showLoanRows(const lending::LoanList& list, QTableWidget& msgrd, int minRows, QLabel* countLabel) {
    const int count = list.rows.rowCount();
    // Clearing first removes the previous reader's rows beyond the new count.
    msgrd.clearContents();
    msgrd.setRowCount(std::max(count, minRows));
    for (int r = 0; r < count; ++r) {
        for (int f = 0; f < 12; ++f) {
            const QVariant v = list.rows.value(r, f);
            QString text;
            // List fields 6 and 11 go to the 单价 and 套价 columns and are shown as money, empty when
            // null. Fields 7 and 8 go to the 借书日期 and 应还日期 columns.
            if (f == 6 || f == 11)
                text = v.isNull() ? QString() : db::moneyValue(v).toString();
            else if (f == 7 || f == 8)
                text = dateText(v.toDate());
            else
                text = v.toString();
            msgrd.setItem(r, f + 1, new QTableWidgetItem(text));
        }
    }
    showLoanHead(msgrd);
    // The callers pass Label3[8], the 已借数量 value. The count is the number of loans, not the number
    // of grid lines.
    countLabel->setText(QString::number(count));
    return count;
}

void dropLoanRows(QTableWidget& msgrd, int minRows, QLabel* countLabel) {
    msgrd.clearContents();
    msgrd.setRowCount(minRows);
    showLoanHead(msgrd);
    // The count is cleared rather than set to 0, since the loans could not be read.
    countLabel->clear();
    ui::markNotRead(msgrd);
}

}  // namespace folium::vexa
