/*
 * Reader management: a search box and result grid on the left, the chosen reader's boxes, photo
 * and operation buttons on the right. m_rows holds the readers last read from the database; grid
 * row r+1 shows m_rows[r], row 0 holding the headings, and m_current indexes m_rows for the reader
 * shown in the boxes. Form_Load must run after construction to fill the type and unit lists and
 * the first readers. Add and Modify switch to editing through setEditing, Save writes through the
 * readers functions and re-reads the record, and Cancel or a successful Save return to browsing
 * through setBrowse.
 */
#include "frm_jimu.h"

#include "frm_pzp.h"
#include "jimu_session.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "set_combo.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "readers/records/card_number.h"
#include "readers/records/photo.h"
#include "common/platform/clock.h"
#include "common/widgets/date_box.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/password_box.h"
#include "common/widgets/screen_place.h"
#include "common/widgets/typed_search.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folium::jimu {

using readers::ReaderRecord;

namespace {

// A date picker's empty value: shown blank, stored as Null.
const QDate kNoDate(1900, 1, 1);

// Column headings for the 18 grid columns in the order fillGrid writes its cells; column 0 holds
// the check mark of the chosen row and column 17 the photo.
const char* const kHeadings[18] = {"",         "证号",     "",         "姓名",     "欠款金额", "电子邮件",
                                   "联系电话", "联系地址", "",         "证件状态", "性别",     "读者单位",
                                   "所在馆",   "读者类型", "出生日期", "启用日期", "有效期",   ""};
// Widths in twips of the columns that have one (15 twips to a pixel).
const QList<QPair<int, int>> kWidths = {{0, 300}, {1, 1200}, {2, 0},   {3, 1000}, {4, 800},
                                        {5, 1200}, {6, 800}, {8, 0},   {10, 400}};

// A null date shows as an empty cell.
QString dateCell(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// In an editable box the text is also put in the edit field, so a value missing from the list
// still shows; a non-editable box shows no choice for such a value.
void showIn(QComboBox* box, const QString& value) {
    const QString v = value.trimmed();
    if (box->isEditable()) {
        box->setCurrentIndex(box->findText(v));
        box->setEditText(v);
    } else {
        box->setCurrentIndex(box->findText(v));
    }
}

}  // namespace

frmJIMU::frmJIMU(JimuSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frmJIMU"));
    setWindowTitle(QStringLiteral("读者管理"));
    // Kept as a member so PhotoOperation gets the picture through it; the camera form's picture is
    // returned after it closes.
    takePhoto = [](QWidget* parent) {
        frmpzp form(parent);
        form.exec();
        return form.picture();
    };

    fraSearch = new QGroupBox(QStringLiteral("读者查询"), this);
    Combo1 = new QComboBox(fraSearch);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("证号"), QStringLiteral("姓名"), QStringLiteral("读者单位")});
    Text1 = new QLineEdit(fraSearch);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("输入待查询内容的部分或全部，系统将采用模糊查找！"));
    // The box takes no more than the chosen field's column holds.
    ui::fitToChosenColumn(Text1, {Combo1}, [this] {
        // With no choice in Combo1 (-1) the first field is used.
        return readers::SearchFieldColumn(readers::SearchField(std::max(0, Combo1->currentIndex())));
    });
    cmdFind = new QPushButton(QStringLiteral("查找(&F)"), fraSearch);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    auto* searchRow = new QHBoxLayout(fraSearch);
    searchRow->addWidget(Combo1);
    searchRow->addWidget(Text1, 1);
    searchRow->addWidget(cmdFind);

    fraGrid = new QGroupBox(QStringLiteral("查询结果"), this);
    mf1 = new QTableWidget(fraGrid);
    mf1->setObjectName(QStringLiteral("mf1"));
    mf1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*mf1);
    mf1->setSelectionBehavior(QAbstractItemView::SelectRows);
    mf1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both headers are hidden because row 0 of the table carries the headings itself.
    mf1->verticalHeader()->hide();
    mf1->horizontalHeader()->hide();
    (new QVBoxLayout(fraGrid))->addWidget(mf1);

    fraReader = new QGroupBox(QStringLiteral("读者信息"), this);
    auto* form = new QGridLayout(fraReader);
    const char* const textLabels[8] = {"证号", "密码", "姓名", "欠款金额", "电子邮件", "电话", "通讯地址", "备注"};
    for (int i = 0; i < 8; ++i) {
        Text2[i] = new QLineEdit(fraReader);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        ui::selectAllOnEntry(Text2[i]);
    }
    // The password box shows stars.
    ui::showAsStars(Text2[1]);
    const char* const comboLabels[5] = {"证状态", "性别", "读者单位", "所在馆", "读者类型"};
    for (int i = 0; i < 5; ++i) {
        cmb[i] = new QComboBox(fraReader);
        cmb[i]->setObjectName(QStringLiteral("cmb_%1").arg(i));
    }
    // Editable so a status outside the four listed still shows.
    cmb[0]->setEditable(true);
    cmb[0]->addItems({QStringLiteral("有效"), QStringLiteral("挂失"), QStringLiteral("停用"), QStringLiteral("注销")});
    cmb[1]->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cmb[2]->setEditable(true);
    // The library box has a single item, which ClearReaderFields always chooses.
    cmb[3]->addItem(QStringLiteral("本馆"));
    const char* const dateLabels[3] = {"出生日期", "启用日期", "终止日期"};
    for (int i = 0; i < 3; ++i) {
        dtpk[i] = new QDateEdit(fraReader);
        dtpk[i]->setObjectName(QStringLiteral("dtpk_%1").arg(i));
        dtpk[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dtpk[i]->setCalendarPopup(true);
        // kNoDate is shown blank; fromBoxes turns it back into a null date.
        ui::makeBlankableDate(dtpk[i], kNoDate);
    }
    int row = 0;
    // Two label and box pairs per grid row, in columns 0-1 and 2-3.
    auto addPair = [&](int r, int c, const char* label, QWidget* w) {
        form->addWidget(new QLabel(QString::fromUtf8(label), fraReader), r, c * 2);
        form->addWidget(w, r, c * 2 + 1);
    };
    addPair(0, 0, textLabels[0], Text2[0]);
    addPair(0, 1, textLabels[1], Text2[1]);
    addPair(1, 0, textLabels[2], Text2[2]);
    addPair(1, 1, comboLabels[1], cmb[1]);
    addPair(2, 0, comboLabels[0], cmb[0]);
    addPair(2, 1, textLabels[3], Text2[3]);
    addPair(3, 0, comboLabels[4], cmb[4]);
    addPair(3, 1, comboLabels[2], cmb[2]);
    addPair(4, 0, comboLabels[3], cmb[3]);
    addPair(4, 1, dateLabels[0], dtpk[0]);
    addPair(5, 0, dateLabels[1], dtpk[1]);
    addPair(5, 1, dateLabels[2], dtpk[2]);
    addPair(6, 0, textLabels[4], Text2[4]);
    addPair(6, 1, textLabels[5], Text2[5]);
    row = 7;
    form->addWidget(new QLabel(QString::fromUtf8(textLabels[6]), fraReader), row, 0);
    // Address and note boxes span three grid columns.
    form->addWidget(Text2[6], row, 1, 1, 3);
    form->addWidget(new QLabel(QString::fromUtf8(textLabels[7]), fraReader), row + 1, 0);
    form->addWidget(Text2[7], row + 1, 1, 1, 3);
    // The photo stands beside the reader's boxes, so that it is not greyed while browsing.
    auto* photoBox = new QGroupBox(QStringLiteral("照片"), this);
    auto* photoColumn = new QVBoxLayout(photoBox);
    Img = new QLabel(photoBox);
    Img->setObjectName(QStringLiteral("Img"));
    // The photo is scaled to this size for display only.
    Img->setFixedSize(120, 150);
    Img->setFrameShape(QFrame::Box);
    Img->setAlignment(Qt::AlignCenter);
    photoColumn->addWidget(Img);
    photoColumn->addWidget(new QLabel(QStringLiteral("照片处理"), photoBox));
    Combo4 = new QComboBox(photoBox);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    Combo4->setEditable(true);
    Combo4->addItems({QStringLiteral("拍摄照片"), QStringLiteral("装入照片"), QStringLiteral("删除照片")});
    // Editable only to show the prompt; PhotoOperation puts it back after each choice.
    Combo4->setEditText(QStringLiteral("选择操作"));
    photoColumn->addWidget(Combo4);
    photoColumn->addStretch();

    fraOps = new QGroupBox(QStringLiteral("操作"), this);
    auto* ops = new QHBoxLayout(fraOps);
    auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), fraOps);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so no operation button becomes the dialog's default button and Enter
        // stays with the boxes' own handlers.
        b->setAutoDefault(false);
        ops->addWidget(b);
        return b;
    };
    cmdAdd = button("添加(&A)", "cmdAdd");
    cmdModify = button("修改(&M)", "cmdModify");
    cmdDelete = button("删除(&D)", "cmdDelete");
    cmdSave = button("保存(&S)", "cmdSave");
    cmdCancel = button("取消(&C)", "cmdCancel");
    cmdClose = button("关闭(&X)", "cmdClose");

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(fraSearch);
    left->addWidget(fraGrid, 1);
    top->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    auto* readerRow = new QHBoxLayout;
    readerRow->addWidget(fraReader, 1);
    readerRow->addWidget(photoBox);
    right->addLayout(readerRow);
    right->addWidget(fraOps);
    right->addStretch();
    top->addLayout(right, 2);
    setLayout(top);
    // Over the main window's work area: its menu bar and toolbar stay in sight.
    ui::placeWorkingWindow(*this, QSize(1000, 600), parent);

    connect(cmdFind, &QPushButton::clicked, this, &frmJIMU::Search);
    ui::onEnterKey(Text1, [this] { Search(); });
    // Choosing a search field moves the cursor to the search text.
    connect(Combo1, &QComboBox::activated, this, [this] { Text1->setFocus(); });
    connect(mf1, &QTableWidget::cellClicked, this, [this](int r, int) { mf1_Click(r); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmJIMU::Add);
    connect(cmdModify, &QPushButton::clicked, this, &frmJIMU::Modify);
    connect(cmdDelete, &QPushButton::clicked, this, &frmJIMU::Delete);
    connect(cmdSave, &QPushButton::clicked, this, &frmJIMU::Save);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJIMU::Cancel);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The item's text, not its index, picks the operation.
    connect(Combo4, &QComboBox::activated, this, [this](int i) { PhotoOperation(Combo4->itemText(i)); });
    // Enter moves on through the boxes.
    ui::onEnterKey(Text2[0], [this] { Text2[1]->setFocus(); });
    ui::onEnterKey(Text2[1], [this] { Text2[2]->setFocus(); });
    ui::onEnterKey(Text2[2], [this] { cmb[1]->setFocus(); });
    // Enter in the sex box goes straight to Save, passing the remaining boxes.
    ui::onEnterKey(cmb[1], [this] { cmdSave->setFocus(); });
    for (int i = 3; i < 7; ++i) ui::onEnterKey(Text2[i], [this, i] { Text2[i + 1]->setFocus(); });
    // Enter in the last box offers the camera, but only while adding or modifying.
    ui::onEnterKey(Text2[7], [this] { if (editing()) PhotoOperation(QStringLiteral("拍摄照片")); });
}

frmJIMU::~frmJIMU() = default;

// When the reads fail the grid is not filled and the form is not set to browse.
void frmJIMU::Form_Load() {
    const bool read = ui::readAtOpening(*this, [this] {
        SetCombo(cmb[4], m_db, QStringLiteral("dzlx"));
        SetCombo(cmb[2], m_db, QStringLiteral("dzdw"));
        m_rows = readers::FirstReaders(m_db);
    });
    if (!read) return;
    fillGrid();
    // Grid row 1 is the first reader, m_rows[0].
    if (!m_rows.isEmpty()) mf1_Click(1);
    setBrowse();
}

// Writes the headings into row 0 and sizes the columns. A width in kWidths is converted at 15
// twips to a pixel but never made narrower than the contents: 1200 twips gives at least 80 px.
// Width 0 hides the column, which hides the password (2) and note (8).
void frmJIMU::ShowHead() {
    mf1->setColumnCount(18);
    for (int c = 0; c < 18; ++c) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(kHeadings[c]));
        item->setBackground(palette().button());
        mf1->setItem(0, c, item);
    }
    for (const auto& [column, twips] : kWidths) {
        if (twips > 0) mf1->resizeColumnToContents(column);
        mf1->setColumnWidth(column, twips == 0 ? 0 : std::max(twips / 15, mf1->columnWidth(column)));
        mf1->setColumnHidden(column, twips == 0);
    }
    mf1->setColumnHidden(17, true);  // the photo
    ui::fitColumnsToHeadings(*mf1);
    // 350 twips is 23 px of minimum row height.
    mf1->verticalHeader()->setMinimumSectionSize(350 / 15);
}

void frmJIMU::fillGrid() {
    mf1->clearContents();
    // At least two rows, the headings and one blank row, even with no readers.
    mf1->setRowCount(std::max<qsizetype>(2, m_rows.size() + 1));
    mf1->setColumnCount(18);
    for (int r = 0; r < m_rows.size(); ++r) {
        const ReaderRecord& x = m_rows[r];
        const QStringList cells = {QString(), x.dzzh, x.pass, x.dzxm, x.qkje.toString(), x.dzyj, x.dh, x.dz, x.bz,
                                   x.zt, x.sex, x.dzdw, x.szg, x.dzlx, dateCell(x.csrq), dateCell(x.bzrq),
                                   dateCell(x.yxq), QString()};
        // Data starts at row 1, below the headings.
        for (int c = 0; c < 18; ++c) mf1->setItem(r + 1, c, new QTableWidgetItem(cells[c]));
    }
    // Called after filling because clearContents also removed the row 0 headings.
    ShowHead();
}

// Selects grid row `row` and shows m_rows[row - 1] in the boxes.
void frmJIMU::mf1_Click(int row) {
    // The photo is cleared first, so a click outside the readers leaves no picture from the
    // previous one.
    setPhoto(QImage());
    // Row 0 (headings) and the blank row after the last reader are ignored.
    if (row < 1 || row > m_rows.size()) return;
    for (int r = 1; r < mf1->rowCount(); ++r)
        if (QTableWidgetItem* mark = mf1->item(r, 0)) mark->setText(r == row ? QStringLiteral("√") : QString());
    mf1->selectRow(row);
    m_current = row - 1;
    FullFields(m_rows[m_current]);
}

void frmJIMU::FullFields(const ReaderRecord& r) {
    const QStringList texts = {r.dzzh, r.pass, r.dzxm, r.qkje.toString(), r.dzyj, r.dh, r.dz, r.bz};
    for (int i = 0; i < 8; ++i) Text2[i]->setText(texts[i]);
    const QStringList choices = {r.zt, r.sex, r.dzdw, r.szg, r.dzlx};
    for (int i = 0; i < 5; ++i) showIn(cmb[i], choices[i]);
    const QDate dates[3] = {r.csrq, r.bzrq, r.yxq};
    // Null dates are shown through kNoDate, which the picker shows blank.
    for (int i = 0; i < 3; ++i) dtpk[i]->setDate(dates[i].isValid() ? dates[i] : kNoDate);
    setPhoto(readers::PhotoImage(r.zp));
}

// m_photo keeps the picture at full size, and that is what fromBoxes stores; only the label gets
// the 120 by 150 copy, stretched without keeping the aspect ratio.
void frmJIMU::setPhoto(const QImage& picture) {
    m_photo = picture;
    if (picture.isNull())
        Img->clear();
    else
        Img->setPixmap(QPixmap::fromImage(picture.scaled(Img->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void frmJIMU::Search() {
    const QString text = Text1->text().trimmed();
    if (text.isEmpty()) {
        ui::dialogs().info(QStringLiteral("查询内容不能为空！"));
        Text1->setFocus();
        return;
    }
    // Stops when refuseUnsearchableText refuses the search text.
    if (ui::refuseUnsearchableText({Text1})) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const int field = std::max(0, Combo1->currentIndex());
        m_rows = readers::SearchReaders(m_db, readers::SearchField(field), text);
        if (m_rows.isEmpty()) {
            // The busy cursor is lifted while the message is up, then put back for the second
            // read.
            QApplication::restoreOverrideCursor();
            ui::dialogs().info(QStringLiteral("没有所需数据！"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // With no match the list falls back to the first readers.
            m_rows = readers::FirstReaders(m_db);
        }
        // Reset before fillGrid so no stale index outlives the old list.
        m_current = -1;
        fillGrid();
        if (!m_rows.isEmpty()) mf1_Click(1);
    } catch (const std::exception& e) {
        // The busy cursor is restored before the message, as the normal path restores it only at
        // the end.
        QApplication::restoreOverrideCursor();
        ui::dialogs().messageBox(QStringLiteral("提取读者数据错误：") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::Information));
        // No reader is chosen from a list not read.
        m_rows.clear();
        m_current = -1;
        fillGrid();
        Text2[0]->clear();
        ClearReaderFields();
        // The grid is marked through ui::markNotRead after emptying the list and the boxes.
        ui::markNotRead(*mf1);
        return;
    }
    QApplication::restoreOverrideCursor();
}

// Empties every box but the card number, which Add uses to make the next one, and sets the boxes
// from the session's template. Returns false, after a message, when a template index is past a
// box's list.
bool frmJIMU::ClearReaderFields() {
    for (int i = 1; i < 8; ++i) Text2[i]->clear();
    // Arrears start at 0.
    Text2[3]->setText(QStringLiteral("0"));
    const readers::ReaderTemplate& t = m_session.readerTemplate;
    // Box order is status, sex, unit, library, type; the library always takes its first item.
    const int positions[5] = {t.StatusIndex, t.SexIndex, t.UnitIndex, 0, t.TypeIndex};
    for (int i = 0; i < 5; ++i) {
        if (positions[i] >= cmb[i]->count()) {
            // The message names the box and the 1-based item: index 5 in a list of three gives
            // item 6.
            ui::dialogs().info(QStringLiteral("下标越界：[%1]没有第%2项").arg(cmb[i]->objectName()).arg(positions[i] + 1));
            return false;
        }
        // A negative index leaves the box with no choice, and an editable box also gets an empty
        // text.
        cmb[i]->setCurrentIndex(std::max(-1, positions[i]));
        if (positions[i] < 0 && cmb[i]->isEditable()) cmb[i]->setEditText(QString());
    }
    // The birth date starts blank; a template date that is null also shows blank.
    dtpk[0]->setDate(kNoDate);
    dtpk[1]->setDate(t.StartDate.isValid() ? t.StartDate : kNoDate);
    dtpk[2]->setDate(t.EndDate.isValid() ? t.EndDate : kNoDate);
    setPhoto(QImage());
    return true;
}

void frmJIMU::Add() {
    if (!ClearReaderFields()) return;
    // The new card number is made by readers::NextCardNumber from the card box's current text and
    // the session's card length.
    Text2[0]->setText(readers::NextCardNumber(Text2[0]->text(), m_session.cardLen));
    setEditing(Mode::Adding);
}

void frmJIMU::Modify() {
    if (m_rows.isEmpty() || m_current < 0) return;
    // The card number before editing is kept in m_oldCard.
    m_oldCard = m_rows[m_current].dzzh;
    setEditing(Mode::Modifying);
}

ReaderRecord frmJIMU::fromBoxes() const {
    ReaderRecord r;
    r.dzzh = Text2[0]->text().trimmed();
    r.pass = Text2[1]->text();
    r.dzxm = Text2[2]->text();
    // Save has already checked that the arrears parse, so the zero default does not apply there.
    r.qkje = Money::parse(Text2[3]->text()).value_or(Money());
    r.dzyj = Text2[4]->text();
    r.dh = Text2[5]->text();
    r.dz = Text2[6]->text();
    r.bz = Text2[7]->text();
    r.zt = cmb[0]->currentText();
    r.sex = cmb[1]->currentText();
    r.dzdw = cmb[2]->currentText();
    r.szg = cmb[3]->currentText();
    r.dzlx = cmb[4]->currentText();
    QDate* dates[3] = {&r.csrq, &r.bzrq, &r.yxq};
    // A picker on kNoDate gives a null date.
    for (int i = 0; i < 3; ++i) *dates[i] = dtpk[i]->date() == kNoDate ? QDate() : dtpk[i]->date();
    r.zp = readers::PhotoBytes(m_photo);
    return r;
}

// Checks, in order, card length, a non-empty name and a parsable amount, each stopping with a
// message and the cursor in that box.
void frmJIMU::Save() {
    if (!readers::HasCardLength(Text2[0]->text(), m_session.cardLen)) {
        ui::dialogs().info(readers::CardLengthMessage(m_session.cardLen));
        Text2[0]->setFocus();
        return;
    }
    if (Text2[2]->text().isEmpty()) {
        ui::dialogs().info(QStringLiteral("读者姓名不能为空！"));
        Text2[2]->setFocus();
        return;
    }
    if (!Money::parse(Text2[3]->text())) {
        ui::dialogs().info(QStringLiteral("欠款金额只能是数字!"));
        Text2[3]->setFocus();
        return;
    }
    const ReaderRecord record = fromBoxes();
    try {
        if (m_mode == Mode::Adding) {
            // A duplicate card number is reported and the form stays in adding mode.
            if (readers::AddReader(m_db, record) == readers::SaveOutcome::DuplicateCard) {
                ui::dialogs().info(QString::fromUtf8(readers::kDuplicateCard));
                Text2[0]->setFocus();
                return;
            }
            // The record is read back from the database and appended, so the grid shows what was
            // stored.
            m_rows.append(*readers::ReadReader(m_db, record.dzzh));
            m_current = int(m_rows.size()) - 1;
        } else {
            // The update gets the record as last read and the boxes' record; the row is then read
            // back by its card number, which may be the new one.
            readers::UpdateReader(m_db, m_rows[m_current], record);
            m_rows[m_current] = *readers::ReadReader(m_db, record.dzzh);
        }
    } catch (const std::exception& e) {
        // On failure the form stays in editing mode with the boxes as entered.
        ui::dialogs().askOkCancel(QStringLiteral("保存错误！") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::Information));
        return;
    }
    fillGrid();
    setBrowse();
    // m_current + 1 because grid rows are offset by the heading row.
    mf1_Click(m_current + 1);
    cmdAdd->setFocus();
}

// Leaves editing and shows the chosen reader again, or the template values when there is none.
void frmJIMU::Cancel() {
    setBrowse();
    if (m_current >= 0 && m_current < m_rows.size())
        FullFields(m_rows[m_current]);
    else
        ClearReaderFields();
}

void frmJIMU::Delete() {
    if (m_rows.isEmpty() || m_current < 0) return;
    if (!ui::dialogs().askYesNo(QStringLiteral("删除的记录将不能恢复，您确定要删除？"), QStringLiteral("提示"),
                                ui::Icon::Information))
        return;
    try {
        // DeleteReader returns a refusal message when the reader is not deleted; the list is then
        // left unchanged.
        if (const std::optional<QString> refusal = readers::DeleteReader(m_db, m_rows[m_current])) {
            ui::dialogs().info(*refusal);
            return;
        }
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("删除错误！") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::Information));
        return;
    }
    m_rows.removeAt(m_current);
    // Deleting the last row moves the choice back by one: with 3 readers and index 2 deleted,
    // index 1 is chosen; an empty list leaves -1.
    if (m_current >= m_rows.size()) m_current = int(m_rows.size()) - 1;
    fillGrid();
    if (m_rows.isEmpty()) {
        Text2[0]->clear();
        ClearReaderFields();
    } else {
        mf1_Click(m_current + 1);
    }
}

void frmJIMU::PhotoOperation(const QString& operation) {
    // The prompt text is put back whatever was chosen.
    Combo4->setEditText(QStringLiteral("选择操作"));
    // Photo operations act only while adding or modifying.
    if (!editing()) return;
    if (operation == u"拍摄照片") {
        // An empty picture, such as from a camera form closed without one, leaves the photo
        // unchanged.
        const QImage picture = takePhoto(this);
        if (!picture.isNull()) setPhoto(picture);
    } else if (operation == u"装入照片") {
        ui::FileRequest request;
        request.filter = QStringLiteral("全部文件|*.*|图片文件|*.jpg;*.bmp;*.gif");
        const std::optional<QString> file = ui::dialogs().openFileName(request);
        if (file) {
            const QImage picture(*file);
            // A file that does not load as an image leaves the photo unchanged.
            if (picture.isNull()) {
                ui::dialogs().info(QStringLiteral("无效的图片文件：") + *file);
                return;
            }
            setPhoto(picture);
        }
    } else if (operation == u"删除照片") {
        setPhoto(QImage());
    }
    // Focus goes to Save so Enter keeps the change.
    cmdSave->setFocus();
}

void frmJIMU::setBrowse() {
    m_mode = Mode::Browse;
    fraSearch->setEnabled(true);
    fraGrid->setEnabled(true);
    // Browsing disables the reader boxes and photo operations and enables search, grid and the
    // add, modify and delete buttons.
    fraReader->setEnabled(false);
    Combo4->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdAdd->setEnabled(true);
    cmdModify->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// The reverse of setBrowse: search and grid are disabled so the chosen row cannot change while the
// boxes are being edited.
void frmJIMU::setEditing(Mode mode) {
    m_mode = mode;
    cmdAdd->setEnabled(false);
    cmdModify->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    fraSearch->setEnabled(false);
    fraGrid->setEnabled(false);
    fraReader->setEnabled(true);
    Combo4->setEnabled(true);
    Text2[0]->setFocus();
}

// Escape closes through close() so closeEvent can ask about unsaved changes.
void frmJIMU::reject() {
    close();
}

void frmJIMU::closeEvent(QCloseEvent* event) {
    // An enabled Save button means a record is being added or modified.
    if (cmdSave->isEnabled()) {
        if (ui::dialogs().askYesNo(QStringLiteral("当前记录未存盘，请确认是否存盘！"), QStringLiteral("系统提示"),
                                   ui::Icon::Information)) {
            Save();
            // After saving the close is ignored and the form stays open, so a failed save also
            // keeps the entered values.
            event->ignore();
            return;
        }
    }
    event->accept();
    // done(Rejected) ends the modal loop, so the caller's exec returns.
    QDialog::done(QDialog::Rejected);
}

}  // namespace folium::jimu
