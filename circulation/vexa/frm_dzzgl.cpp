/*
 * A reader-card desk: it finds readers by card number, name or unit, lists them in a grid, fills
 * an editor from the chosen reader and lists that reader's unreturned loans. Readers are cached in
 * m_readers, which firstReaders or searchReaders fills. bindReaders copies the cache into the grid
 * from row 1 down, and showReader maps a grid row back to the zero-based m_current before filling
 * the editor and reading loans. Editing starts with modify, which locks the search box and the
 * grid so m_current cannot move. save checks the input, writes through saveReader and updates the
 * cached row in place; cancelEdit refills the editor from the cache. The Save button's enabled
 * state is the edit flag that closeEvent checks.
 */
#include "frm_dzzgl.h"

#include "circulation/queries/card_queries.h"
#include "flex_grid.h"
#include "circulation/queries/para_list.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/dialogs/dialogs.h"
#include "common/db/server_clock.h"
#include "common/widgets/date_box.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/password_box.h"
#include "common/widgets/typed_search.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::circ {
namespace {

// Sentinel for a blank date picker: fullFields sets it for an invalid or null date, and
// editedValues turns it back into a null QDate when saving.
const QDate kNoDate(1900, 1, 1);  // a date picker showing no date

// Grid text for result column c of row r: a null value gives empty text, column 3 is shown as
// money and columns 13 to 15 as dates. Column 16 holds the photograph's bytes, which fullFields
// decodes as an image, so it always gives empty text.
QString readerCellText(const db::ResultTable& t, int r, int c) {
    const db::Row row = t.row(r);
    if (row.isNull(c)) return {};
    if (c == 3) return moneyText(row, c);
    if (c >= 13 && c <= 15) return db::dateText(row.date(c));
    const QVariant v = row.value(c);
    if (c == 16) return {};
    return v.toString();
}

// Font used for the bold search type and card status lists: 10.5 points in the named family, bold
// as asked.
QFont song(bool bold) {
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(bold);
    return f;
}

// The style sheet targets only the title sub-control, so the frame's contents keep their own
// colours.
void colourTitle(QGroupBox* box, const char* colour) {
    box->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }").arg(QLatin1String(colour)));
}

}  // namespace

// Builds every widget, connects them, then reads the lists and the first readers. If that read
// fails, the constructor returns before binding anything, so the grids stay empty.
FrmDzzgl::FrmDzzgl(db::Database& db, int cardLength, QWidget* parent)
    : QDialog(parent), m_db(db), m_cardLength(cardLength) {
    setObjectName(QStringLiteral("frm_dzzgl"));
    setWindowTitle(QStringLiteral("读者证处理"));

    // Search.
    m_searchFrame = new QGroupBox(QStringLiteral("读者查询"));
    colourTitle(m_searchFrame, "blue");
    auto* sl = new QHBoxLayout(m_searchFrame);
    m_searchType = new QComboBox;
    m_searchType->setObjectName(QStringLiteral("Combo1"));
    m_searchType->addItems({QStringLiteral("证号"), QStringLiteral("姓名"), QStringLiteral("读者单位")});
    m_searchType->setFont(song(true));
    QPalette blue = m_searchType->palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    blue.setColor(QPalette::Text, Qt::blue);
    m_searchType->setPalette(blue);
    m_searchText = new QLineEdit;
    m_searchText->setObjectName(QStringLiteral("Text1"));
    m_searchText->setToolTip(QStringLiteral("输入待查询内容的部分或全部，系统将采用模糊查找！"));
    // The filter lets Enter in this box run search instead of reaching a button.
    m_searchText->installEventFilter(this);
    // The box takes no more than the chosen field's column holds.
    ui::fitToChosenColumn(m_searchText, {m_searchType}, [this] {
        // std::max keeps an empty selection (-1) from becoming ReaderField(-1); the index order
        // matches the three items above.
        return readerFieldColumn(ReaderField(std::max(0, m_searchType->currentIndex())));
    });
    auto* find = new QPushButton(QStringLiteral("查找(&F)"));
    find->setObjectName(QStringLiteral("Command1"));
    // With autoDefault off, Enter in another widget of the dialog does not click a button; the
    // event filter handles Enter in the boxes itself.
    find->setAutoDefault(false);
    sl->addWidget(new QLabel(QStringLiteral("查找类型")));
    sl->addWidget(m_searchType);
    sl->addWidget(m_searchText, 1);
    sl->addWidget(find);

    // Buttons.
    auto* ops = new QGroupBox(QStringLiteral("操作"));
    auto* ol = new QHBoxLayout(ops);
    m_update = new QPushButton(QStringLiteral("修改(&M)"));
    m_update->setObjectName(QStringLiteral("cmdUpdate"));
    m_save = new QPushButton(QStringLiteral("保存(&S)"));
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"));
    m_cancel->setObjectName(QStringLiteral("cmdcanel"));
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"));
    close->setObjectName(QStringLiteral("Command7"));
    for (QPushButton* b : {m_update, m_save, m_cancel, close}) {
        b->setAutoDefault(false);
        ol->addWidget(b);
    }

    // Reader grid.
    m_resultFrame = new QGroupBox(QStringLiteral("查询结果"));
    colourTitle(m_resultFrame, "green");
    m_grid = new FlexGrid(QStringLiteral("mf1"));
    (new QVBoxLayout(m_resultFrame))->addWidget(m_grid);

    // Editor.
    m_editorFrame = new QGroupBox(QStringLiteral("读者信息"));
    auto* el = new QGridLayout(m_editorFrame);
    // Boxes 0 to 6 hold reader columns 0 to 6 in this order. Index 1 is the password, shown as
    // stars, and index 3 is the arrears, which save checks as money.
    const QStringList textCaptions = {QStringLiteral("证    号"), QStringLiteral("密 码"), QStringLiteral("姓    名"),
                                      QStringLiteral("欠款金额"), QStringLiteral("电子邮件"), QStringLiteral("电话"),
                                      QStringLiteral("通讯地址")};
    for (int i = 0; i < textCaptions.size(); ++i) {
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("Text2_%1").arg(i));
        box->installEventFilter(this);
        if (i == 1) ui::showAsStars(box);
        m_text2 << box;
        el->addWidget(new QLabel(textCaptions[i]), i, 0);
        el->addWidget(box, i, 1);
    }
    // The remark edits reader column 7.
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("Text2_7"));
    m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_remark->setMaximumHeight(60);
    // Below the rows of both columns: the dates stand at rows 5 to 7 beside the text boxes.
    el->addWidget(new QLabel(QStringLiteral("备    注")), 8, 0);
    el->addWidget(m_remark, 8, 1, 1, 3);
    // Lists 0 to 4 hold reader columns 8 to 12; fullFields and editedValues depend on this order.
    const QStringList listCaptions = {QStringLiteral("证状态"), QStringLiteral("性  别"), QStringLiteral("读者单位"),
                                      QStringLiteral("所在馆"), QStringLiteral("读者类型")};
    for (int i = 0; i < listCaptions.size(); ++i) {
        auto* cmb = new QComboBox;
        cmb->setObjectName(QStringLiteral("cmb_%1").arg(i));
        m_cmb << cmb;
        el->addWidget(new QLabel(listCaptions[i]), i, 2);
        el->addWidget(cmb, i, 3);
    }
    // Only the status list is editable, so it can show and save a status that is not one of its
    // four items. The other lists fall back on the cached value in editedValues.
    m_cmb[0]->setEditable(true);
    m_cmb[0]->addItems({QStringLiteral("有效"), QStringLiteral("挂失"), QStringLiteral("停用"), QStringLiteral("注销")});
    m_cmb[0]->setFont(song(true));
    QPalette red = m_cmb[0]->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    m_cmb[0]->setPalette(red);
    m_cmb[1]->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // Unit (2) and reader type (4) are filled from parameter lists at opening; the library list
    // has just this one item.
    m_cmb[3]->addItem(QStringLiteral("本馆"));
    // Pickers 0 to 2 hold reader columns 13 to 15 and sit in rows 5 to 7, below the five lists.
    const QStringList dateCaptions = {QStringLiteral("出生日期"), QStringLiteral("启用日期"), QStringLiteral("终止日期")};
    for (int i = 0; i < dateCaptions.size(); ++i) {
        auto* d = new QDateEdit;
        d->setObjectName(QStringLiteral("dtpk_%1").arg(i));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        ui::makeBlankableDate(d, kNoDate);
        m_dtpk << d;
        el->addWidget(new QLabel(dateCaptions[i]), 5 + i, 2);
        el->addWidget(d, 5 + i, 3);
    }
    m_photo = new QLabel;
    m_photo->setObjectName(QStringLiteral("Img"));
    m_photo->setFixedSize(110, 140);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setScaledContents(true);
    auto* photoBox = new QVBoxLayout;
    photoBox->addWidget(m_photo);
    photoBox->addWidget(new QLabel(QStringLiteral("读者照片")), 0, Qt::AlignHCenter);
    photoBox->addStretch();

    // Loans.
    m_loansFrame = new QGroupBox;
    colourTitle(m_loansFrame, "red");
    m_loans = new FlexGrid(QStringLiteral("mgrd"));
    (new QVBoxLayout(m_loansFrame))->addWidget(m_loans);

    // Search and buttons on top, grid beside editor and photo in the middle, loans below. The
    // middle and the loans share height 3 to 2.
    auto* top = new QHBoxLayout;
    top->addWidget(m_searchFrame, 1);
    top->addWidget(ops);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_resultFrame, 1);
    auto* editorAndPhoto = new QHBoxLayout;
    editorAndPhoto->addWidget(m_editorFrame, 1);
    editorAndPhoto->addLayout(photoBox);
    middle->addLayout(editorAndPhoto, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 3);
    layout->addWidget(m_loansFrame, 2);

    connect(find, &QPushButton::clicked, this, &FrmDzzgl::search);
    connect(m_searchType, &QComboBox::activated, m_searchText, [this] { m_searchText->setFocus(); });
    // The row given is the grid row. showReader treats grid row r as reader r-1, and ignores rows
    // outside the cached readers.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { showReader(row); });
    connect(m_update, &QPushButton::clicked, this, &FrmDzzgl::modify);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &FrmDzzgl::cancelEdit);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // Opening.
    setEditMode(false);
    resize(1000, 700);
    // The lambda fills the type and unit lists and caches the first readers. The read flag tells
    // whether it completed.
    const bool read = ui::readAtOpening(*this, [this] {
        m_cmb[4]->addItems(readParaList(m_db, QStringLiteral("dzlx")));
        m_cmb[2]->addItems(readParaList(m_db, QStringLiteral("dzdw")));
        m_readers = firstReaders(m_db);
    });
    if (!read) return;
    bindReaders();
    // With no readers, only the empty loans headings are drawn, with a count of 0.
    if (m_readers.rowCount() == 0) showReaderLoans(0, false);
    else showReader(1);
}

// Reader r goes to grid row r+1 and result column c to grid column c+1, leaving row 0 and column 0
// free. Rows are max(2, n+1): 0 readers give 2 rows and 3 readers give 4. Headings and widths are
// reapplied after every clear.
void FrmDzzgl::bindReaders() {
    m_grid->clearContents();
    m_grid->setRowCount(qMax(2, m_readers.rowCount() + 1));
    m_grid->setColumnCount(18);
    for (int r = 0; r < m_readers.rowCount(); ++r)
        for (int c = 0; c < m_readers.columnCount(); ++c) m_grid->setText(r + 1, c + 1, readerCellText(m_readers, r, c));
    showHead();
}

// 18 columns: column 0 for the row marker, then the 17 result columns. Widths of 0 hide grid
// columns 2 (password) and 8 (remark).
void FrmDzzgl::showHead() {
    m_grid->setColumnCount(18);
    m_grid->setHeadings({QString(), QStringLiteral("证号"), QString(), QStringLiteral("姓名"),
                         QStringLiteral("欠款金额"), QStringLiteral("电子邮件"), QStringLiteral("联系电话"),
                         QStringLiteral("联系地址"), QString(), QStringLiteral("证件状态"), QStringLiteral("性别"),
                         QStringLiteral("读者单位"), QStringLiteral("所在馆"), QStringLiteral("读者类型"),
                         QStringLiteral("出生日期"), QStringLiteral("启用日期"), QStringLiteral("有效期"), QString()});
    const int standard = 1000;  // the grid's default width
    m_grid->setWidthsTwips({300, 1200, 0, 1000, 800, 1200, 800, standard, 0, standard, 400, standard, standard,
                            standard, standard, standard, standard, standard});
    m_grid->setMinRowHeightTwips(300);
}

// The text is trimmed in place before the empty check. A search with no match shows a message and
// then falls back to the first readers, so the grid is never left empty by a miss alone.
void FrmDzzgl::search() {
    m_searchText->setText(m_searchText->text().trimmed());
    if (m_searchText->text().isEmpty()) {
        ui::dialogs().messageBox(QStringLiteral("查询内容不能为空！"), QString(), ui::Icon::Information);
        m_searchText->setFocus();
        return;
    }
    if (ui::refuseUnsearchableText({m_searchText})) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_searchType->currentIndex() < 0) m_searchType->setCurrentIndex(0);
        m_readers = searchReaders(m_db, ReaderField(m_searchType->currentIndex()), m_searchText->text());
        if (m_readers.rowCount() == 0) {
            // The wait cursor is dropped around the message box and set again for the reread,
            // keeping one override active for the final restore.
            QApplication::restoreOverrideCursor();
            ui::dialogs().messageBox(QStringLiteral("没有所需数据！"), QString(), ui::Icon::Information);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_readers = firstReaders(m_db);
        }
        // Cleared before binding so no index into the old list survives. showReader(1) then sets
        // it again when the new list has rows.
        m_current = -1;
        bindReaders();
        if (m_readers.rowCount() > 0) {
            showReader(1);
        } else {
            m_loans->clearToTwoRows();
            showReaderLoans(0, false);
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().messageBox(QStringLiteral("提取读者数据错误：") + QString::fromUtf8(e.what()));
        // No reader is chosen from a list not read.
        m_readers = {};
        m_current = -1;
        bindReaders();
        for (QLineEdit* box : m_text2) box->clear();
        m_remark->clear();
        m_photo->clear();
        ui::markNotRead(*m_grid);
        dropLoans();
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Empties the loans grid and drops the count from its title, so no stale count stays shown after a
// failed read.
void FrmDzzgl::dropLoans() {
    m_loans->clearToTwoRows();
    showReaderLoans(0, false);
    m_loansFrame->setTitle(QStringLiteral("借阅列表"));
    ui::markNotRead(*m_loans);
}

// A grid row from 1 to the reader count becomes the current reader: it is marked, and the editor
// is filled. Any other row keeps the previous m_current and only rereads its loans. Overdue days
// are counted against the server's date, not the local clock.
void FrmDzzgl::showReader(int row) {
    if (m_readers.rowCount() == 0) return;
    m_photo->clear();
    if (row >= 1 && row <= m_readers.rowCount()) {
        m_grid->markRow(row, QStringLiteral("→"));
        m_grid->setCurrentCell(row, 1);
        m_current = row - 1;
        fullFields();
    }
    if (m_current < 0) return;
    try {
        const QList<ReaderLoan> loans =
            readerLoans(m_db, m_readers.value(m_current, 0).toString(), db::serverNow(m_db).date());
        m_loans->clearContents();
        // Rows follow the same rule as the reader grid: 3 loans give 4 rows, with loan i in row
        // i+1.
        m_loans->setRowCount(qMax(2, int(loans.size()) + 1));
        m_loans->setColumnCount(7);
        for (int i = 0; i < loans.size(); ++i) {
            const ReaderLoan& l = loans[i];
            const int r = i + 1;
            m_loans->setText(r, 1, l.tmh);
            m_loans->setText(r, 2, l.title);
            m_loans->setText(r, 3, l.price ? l.price->toString() : QString());
            m_loans->setText(r, 4, db::dateText(l.loanDate));
            m_loans->setText(r, 5, db::dateText(l.dueDate));
            m_loans->setText(r, 6, QString::number(l.overdueDays));
        }
        showReaderLoans(int(loans.size()), true);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
        dropLoans();
    }
}

// Reapplies headings, widths and alignment that clearing may lose. The title shows count only when
// open is true; otherwise it shows 0. Rows 1 to count get their number in column 0, and an overdue
// cell above zero, for example "3", turns bold red, while "0" is left plain.
void FrmDzzgl::showReaderLoans(int count, bool open) {
    m_loans->setColumnCount(7);
    m_loans->setHeadings({QStringLiteral("序号"), QStringLiteral("条码号"), QStringLiteral("题    名"),
                          QStringLiteral("价    格"), QStringLiteral("借出日期"), QStringLiteral("应还日期"),
                          QStringLiteral("超期天数")});
    m_loans->setWidthsTwips({600, 1300, 4200, 1000, 1000, 1000, 1000});
    m_loans->setMinRowHeightTwips(300);
    for (int r = 0; r < m_loans->rowCount(); ++r)
        for (int c : {0, 1, 4, 5})
            if (QTableWidgetItem* it = m_loans->item(r, c))
                it->setTextAlignment((c == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    m_loansFrame->setTitle(QStringLiteral("借阅列表　　共有[%1]本图书未归还！").arg(open ? count : 0));
    for (int i = 1; i <= count; ++i) {
        m_loans->setText(i, 0, QString::number(i));
        m_loans->item(i, 0)->setTextAlignment(Qt::AlignCenter);
        if (m_loans->text(i, 6).toInt() > 0) {
            QTableWidgetItem* cell = m_loans->item(i, 6);
            QFont f = cell->font();
            f.setBold(true);
            cell->setFont(f);
            cell->setForeground(QColor(255, 0, 0));
        }
    }
}

// Copies the current cached row into the editor in column order: 0 to 6 into the boxes, 7 into the
// remark, 8 to 12 into the lists, 13 to 15 into the pickers and 16 into the photo. An out-of-range
// m_current leaves the editor as it is.
void FrmDzzgl::fullFields() {
    if (m_current < 0 || m_current >= m_readers.rowCount()) return;
    const db::Row reader = m_readers.row(m_current);
    const auto field = [&](int i) { return reader.value(i); };
    for (int i = 0; i < 7; ++i) m_text2[i]->setText(i == 3 ? moneyText(reader, 3, QStringLiteral("0.00")) : field(i).toString());
    m_remark->setPlainText(field(7).toString());
    // A Null or empty value shows as an empty list, never the previous reader's.
    for (int i = 0; i < 5; ++i) {
        const QString value = field(i + 8).toString().trimmed();
        const int index = m_cmb[i]->findText(value);
        // A value not among a list's items makes findText return -1, so a fixed list shows blank;
        // the editable status list still shows the text through setEditText.
        m_cmb[i]->setCurrentIndex(value.isEmpty() ? -1 : index);
        if (m_cmb[i]->isEditable()) m_cmb[i]->setEditText(value);
    }
    for (int i = 0; i < 3; ++i) {
        const QDate d = reader.date(i + 13);
        m_dtpk[i]->setDate(d.isValid() ? d : kNoDate);
    }
    const QImage picture = QImage::fromData(field(16).toByteArray());
    if (picture.isNull()) m_photo->clear();
    else m_photo->setPixmap(QPixmap::fromImage(picture));
}

// Returns 17 values in result-column order (0 to 16), the same order fullFields reads, for
// saveReader and for replacing the cached row.
QVariantList FrmDzzgl::editedValues() const {
    QVariantList values;
    for (int i = 0; i < 7; ++i) values << m_text2[i]->text();
    // save() has checked the arrears: stored as whole cents.
    values[3] = Money::parse(m_text2[3]->text()).value_or(Money()).toDbValue();
    values << m_remark->toPlainText();
    for (int i = 0; i < 5; ++i) {
        // A fixed list showing nothing keeps the reader's own value (one not among its items).
        if (!m_cmb[i]->isEditable() && m_cmb[i]->currentIndex() < 0) values << m_readers.value(m_current, i + 8);
        else values << m_cmb[i]->currentText();
    }
    for (int i = 0; i < 3; ++i)
        values << (m_dtpk[i]->date() == kNoDate ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(m_dtpk[i]->date()));
    values << m_readers.value(m_current, 16);  // the photo as read: this form does not change it
    return values;
}

// Needs a current reader; the status list takes focus first.
void FrmDzzgl::modify() {
    if (m_readers.rowCount() == 0 || m_current < 0) return;
    setEditMode(true);
    m_cmb[0]->setFocus();
}

// Checks, in order, that the trimmed card number has exactly m_cardLength characters, that the
// name is not empty and that the arrears parse as money. Each failure focuses its box and returns
// false. The old cached row is passed along with the new values to saveReader.
bool FrmDzzgl::save() {
    if (m_current < 0) return false;
    if (m_text2[0]->text().trimmed().size() != m_cardLength) {
        ui::dialogs().messageBox(QStringLiteral("读者证号为[%1]位数字！").arg(m_cardLength), QString(),
                                 ui::Icon::Information);
        m_text2[0]->setFocus();
        return false;
    }
    if (m_text2[2]->text().isEmpty()) {
        ui::dialogs().messageBox(QStringLiteral("读者姓名不能为空！"), QString(), ui::Icon::Information);
        m_text2[2]->setFocus();
        return false;
    }
    if (!Money::parse(m_text2[3]->text())) {
        ui::dialogs().messageBox(QStringLiteral("欠款金额只能是数字!"), QString(), ui::Icon::Information);
        m_text2[3]->setFocus();
        return false;
    }
    QVariantList values = editedValues();
    try {
        saveReader(m_db, m_readers.rows.value(m_current), values);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("保存错误！") + QString::fromUtf8(e.what()), QString(),
                                 ui::Icon::Information, ui::Buttons::OkCancel);
        return false;
    }
    // The row as now stored, without rereading the list.
    if (values[16].isNull()) values[16] = m_readers.value(m_current, 16);
    // The cache takes the saved values, so the grid shows them without another query.
    m_readers.rows[m_current] = values;
    // The grid row is taken before bindReaders clears the marker, so it can be put back.
    const int row = m_current + 1;
    bindReaders();
    m_grid->markRow(row, QStringLiteral("→"));
    setEditMode(false);
    return true;
}

void FrmDzzgl::cancelEdit() {
    fullFields();
    setEditMode(false);
}

// The Save button is enabled only between setEditMode(true) and setEditMode(false), so its state
// serves as the edit flag.
bool FrmDzzgl::editing() const { return m_save->isEnabled(); }

// While editing, the search and the grid are disabled, so m_current cannot change under the
// editor.
void FrmDzzgl::setEditMode(bool edit) {
    m_searchFrame->setEnabled(!edit);
    m_resultFrame->setEnabled(!edit);
    m_editorFrame->setEnabled(edit);
    m_update->setEnabled(!edit);
    m_save->setEnabled(edit);
    m_cancel->setEnabled(edit);
}

// While editing, Yes runs save and ignores the close, so the dialog stays open whether or not the
// save worked. No, or not editing, lets it close.
void FrmDzzgl::closeEvent(QCloseEvent* event) {
    if (editing()) {
        if (ui::dialogs().messageBox(QString::fromUtf8(kUnsavedRecord), QStringLiteral("系统提示"),
                                     ui::Icon::Information, ui::Buttons::YesNo) == ui::Button::Yes) {
            save();
            event->ignore();
            return;
        }
    }
    event->accept();
}

// QDialog::reject would hide the dialog without a close event; going through close() runs
// closeEvent.
void FrmDzzgl::reject() {
    // Esc and the close box come through close(), so the unsaved-record question is asked.
    close();
}

// Enter in the search box runs search. Enter in an editor box moves to the next box by index, and
// after the address (index 6) it moves to the remark. Focusing an editor box selects its text.
bool FrmDzzgl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_searchText) {
                search();
                return true;
            }
            const int i = int(m_text2.indexOf(qobject_cast<QLineEdit*>(watched)));
            if (i >= 0) {
                if (i + 1 < m_text2.size()) m_text2[i + 1]->setFocus();
                else m_remark->setFocus();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && m_text2.contains(box))
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// The form lives on the stack for one modal run through ui::execRead.
void showReaderCards(QWidget* parent, db::Database& db, int cardLength) {
    FrmDzzgl form(db, cardLength, parent);
    ui::execRead(form);
}

}  // namespace folium::circ
