/*
 * Shows a reader picker for lending without a card or, with the other Kind, for reservations. It
 * lists up to a hundred readers whose reader type is allowed for that use, lets the operator
 * search by card, name or unit, and shows the clicked reader's details and photo. Clicking a row
 * writes that reader's card into the session field that result() selects, and the caller reads the
 * choice there after the dialog closes; closing clears it. m_rows holds the last query result,
 * grid rows map onto it with an offset of one, and FullFields fills the detail widgets from the
 * same record. A failed read also clears the choice.
 */
#include "frm_wzjs.h"

#include "circulation/vexa/flex_grid.h"
#include "common/db/row.h"
#include "circulation/queries/card_queries.h"
#include "circulation/queries/para_list.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/search/text_search.h"
#include "common/dialogs/dialogs.h"
#include "common/oplog/operation_log.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/password_box.h"
#include "common/widgets/typed_search.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::vexa {

namespace {

// The field order fixes the indexes used below: 0 dzzh, 1 pass, 2 dzxm, 3 qkje, 4 to 7 the
// remaining text fields, 8 to 12 the five list fields, 13 to 15 the dates and 16 zp.
const QString kBaseQuery = QStringLiteral(
    "select top 100 dzzh,pass,dzxm,qkje,dzyj,dh,dz,bz,zt,sex,dzdw,szg,dzlx,csrq,bzrq,yxq,zp  from reader");
// By card number: the first reader offered (the one 选定 takes when nothing is
// clicked) and the hundred shown are the same on every database.
const QString kOrder = QStringLiteral(" order by reader.dzzh");

// Formats one field by its index in kBaseQuery: 13 to 15 become yyyy-MM-dd dates, 3 goes through
// the money reader, and null gives an empty string.
QString readerValueText(const QVariant& v, int column) {
    if (v.isNull() || !v.isValid()) return {};
    if (column >= 13 && column <= 15) return db::readDate(v).toString(QStringLiteral("yyyy-MM-dd"));
    if (column == 3) return db::moneyValue(v).toString();
    return v.toString();
}

}  // namespace

// Kind chooses the object name, the title, the reader type filter and the session field that
// receives the pick.
frm_wzjs::frm_wzjs(VexaSession& session, db::Database& db, Kind kind, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db), m_kind(kind) {
    const bool loan = kind == Kind::LoanWithoutCard;
    setObjectName(loan ? QStringLiteral("frm_wzjs") : QStringLiteral("frm_yjdz"));
    setWindowTitle(loan ? QStringLiteral("无证借书＞＞选择读者") : QStringLiteral("图书预借＞＞选择读者"));
    auto* layout = new QGridLayout(this);

    auto* searchBox = new QGroupBox(QStringLiteral("读者查询"), this);
    auto* searchRow = new QHBoxLayout(searchBox);
    Combo1 = new QComboBox(searchBox);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Item order matches the columns array in Command1_Click: 证号 dzzh, 姓名 dzxm, 读者单位 dzdw.
    Combo1->addItems({QStringLiteral("证号"), QStringLiteral("姓名"), QStringLiteral("读者单位")});
    Text1 = new QLineEdit(searchBox);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("请输入需要查找的关键字，系统将采用模糊查找。"));
    // The box takes no more than the chosen field's column holds.
    ui::fitToChosenColumn(Text1, {Combo1}, [this] {
        return circ::readerFieldColumn(circ::ReaderField(std::max(0, Combo1->currentIndex())));
    });
    Command1 = new QPushButton(QStringLiteral("查找(&F)"), searchBox);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("选定(&O)"), searchBox);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command7 = new QPushButton(QStringLiteral("关闭(&C)"), searchBox);
    Command7->setObjectName(QStringLiteral("Command7"));
    searchRow->addWidget(new QLabel(QStringLiteral("查找类型"), searchBox));
    searchRow->addWidget(Combo1);
    searchRow->addWidget(Text1, 1);
    for (QPushButton* b : {Command1, Command2, Command7}) {
        b->setAutoDefault(false);
        searchRow->addWidget(b);
    }
    layout->addWidget(searchBox, 0, 0, 1, 2);

    auto* listBox = new QGroupBox(QStringLiteral("查询结果"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    mf1 = new circ::FlexGrid(QStringLiteral("mf1"), listBox);
    mf1->setToolTip(QStringLiteral("双击鼠标选中此读者！"));
    listLayout->addWidget(mf1);
    layout->addWidget(listBox, 1, 0);

    auto* detailBox = new QGroupBox(QStringLiteral("读者信息"), this);
    auto* detail = new QGridLayout(detailBox);
    const char* textCaptions[] = {"证    号", "密 码", "姓    名", "欠款金额", "电子邮件", "电话", "通讯地址", "备    注"};
    // Text2[i] shows field i, for i from 0 to 7.
    for (int i = 0; i < 8; ++i) {
        Text2[i] = new QLineEdit(detailBox);
        Text2[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        Text2[i]->setReadOnly(true);
        detail->addWidget(new QLabel(QString::fromUtf8(textCaptions[i]), detailBox), i, 0);
        detail->addWidget(Text2[i], i, 1);
    }
    // The pass field is filled like the others but displayed masked.
    ui::showAsStars(Text2[1]);
    const char* comboCaptions[] = {"证状态", "性  别", "读者单位", "所在馆", "读者类型"};
    for (int i = 0; i < 5; ++i) {
        cmb[i] = new QComboBox(detailBox);
        cmb[i]->setObjectName(QStringLiteral("cmb_%1").arg(i));
        cmb[i]->setEditable(true);
        detail->addWidget(new QLabel(QString::fromUtf8(comboCaptions[i]), detailBox), 8 + i, 0);
        detail->addWidget(cmb[i], 8 + i, 1);
    }
    // cmb[i] shows field i+8; cmb[2] and cmb[4] get their items in loadList, and all five are
    // editable so a stored value missing from a list can still be shown.
    cmb[0]->addItems({QStringLiteral("有效"), QStringLiteral("挂失"), QStringLiteral("停用"), QStringLiteral("注销")});
    cmb[1]->addItems({QStringLiteral("男"), QStringLiteral("女")});
    cmb[3]->addItem(QStringLiteral("本馆"));
    const char* dateCaptions[] = {"出生日期", "启用日期", "终止日期"};
    // dtpk[i] shows field i+13; each starts at today's date until a reader with a valid date is
    // shown.
    for (int i = 0; i < 3; ++i) {
        dtpk[i] = new QDateEdit(QDate::currentDate(), detailBox);
        dtpk[i]->setObjectName(QStringLiteral("dtpk_%1").arg(i));
        dtpk[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        detail->addWidget(new QLabel(QString::fromUtf8(dateCaptions[i]), detailBox), 13 + i, 0);
        detail->addWidget(dtpk[i], 13 + i, 1);
    }
    detail->addWidget(new QLabel(QStringLiteral("读者照片"), detailBox), 0, 2);
    Img = new QLabel(detailBox);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setFixedSize(110, 140);
    Img->setFrameShape(QFrame::Box);
    Img->setScaledContents(true);
    detail->addWidget(Img, 1, 2, 6, 1);
    layout->addWidget(detailBox, 1, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    connect(Command1, &QPushButton::clicked, this, &frm_wzjs::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_wzjs::Command2_Click);
    connect(Command7, &QPushButton::clicked, this, &frm_wzjs::Command7_Click);
    connect(mf1, &QTableWidget::cellClicked, this, [this](int row, int) { mf1_Click(row); });
    connect(mf1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { mf1_DblClick(row); });
    // Changing the search field returns focus to the box.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Text1->setFocus(); });
    Text1->installEventFilter(this);
    resize(1000, 600);
    loadList();
}

// Returns a reference, so an assignment writes the pick straight into the session.
QString& frm_wzjs::result() {
    return m_kind == Kind::LoanWithoutCard ? m_session.gPickedLoanCard : m_session.gPickedReserveCard;
}

// Only readers whose dzlx appears in para with wz=1 (lending without card) or ws=1 (reservation)
// are listed or found.
QString frm_wzjs::typeFilter() const {
    return m_kind == Kind::LoanWithoutCard
               ? QStringLiteral("dzlx in (select dzlx from para where wz=1 and dzlx is not null)")
               : QStringLiteral("dzlx in (select dzlx from para where ws=1 and dzlx is not null)");
}

// The two list boxes are filled and the readers read inside readAtOpening; when it reports failure
// the grid is left unbound.
void frm_wzjs::loadList() {
    const bool read = ui::readAtOpening(*this, [this] {
        for (const auto& [box, column] : {std::pair{cmb[4], QStringLiteral("dzlx")}, std::pair{cmb[2], QStringLiteral("dzdw")}}) {
            const QStringList values = circ::readParaList(m_db, column);
            box->clear();
            box->addItems(values);
            box->setCurrentIndex(-1);
        }
        // No search condition here: only the reader type filter, the order and the hundred-row
        // limit apply.
        m_rows = m_db.select(kBaseQuery + QStringLiteral(" where ") + typeFilter() + kOrder);
    });
    if (!read) {
        result().clear();  // no reader is picked through a window that did not open
        return;
    }
    bind();
    // The first reader is selected at once, so 选定 without a click takes him.
    if (m_rows.rowCount() > 0) mf1_Click(1);
}

// Grid row r+1, column c+1 shows field c of record r, so row 0 and column 0 are not filled here,
// and the photo field is never placed; at least two rows are kept, so three readers give four rows
// and none gives two.
void frm_wzjs::bind() {
    mf1->setRowCount(std::max(2, m_rows.rowCount() + 1));
    mf1->setColumnCount(18);
    mf1->clearContents();
    for (int r = 0; r < m_rows.rowCount(); ++r)
        for (int c = 0; c < 16; ++c) mf1->setText(r + 1, c + 1, readerValueText(m_rows.value(r, c), c));
    showhead();
}

// Headings sit at the grid column of field+1, so pass (column 2) and bz (column 8) get no heading
// and width 0, which hides them; widths are in twips.
void frm_wzjs::showhead() {
    QStringList headings(18);
    const std::pair<int, const char*> named[] = {{1, "证号"},      {3, "姓名"},     {4, "欠款金额"}, {5, "电子邮件"},
                                                 {6, "联系电话"},  {7, "联系地址"}, {9, "证件状态"}, {10, "性别"},
                                                 {11, "读者单位"}, {12, "所在馆"},  {13, "读者类型"}, {14, "出生日期"},
                                                 {15, "启用日期"}, {16, "有效期"}};
    for (const auto& [column, text] : named) headings[column] = QString::fromUtf8(text);
    mf1->setHeadings(headings);
    QList<int> widths(18, 1000);
    widths[0] = 300;
    widths[1] = 1000;
    widths[2] = 0;
    widths[3] = 1000;
    widths[4] = 800;
    widths[5] = 1200;
    widths[6] = 800;
    widths[8] = 0;
    widths[10] = 400;
    widths[17] = 0;  // the photo is shown beside the list
    mf1->setWidthsTwips(widths);
    mf1->setMinRowHeightTwips(300);
}

void frm_wzjs::blankPhoto() { Img->setPixmap(QPixmap()); }

// Logs only for lending without card; an exception from the log itself is swallowed so filling can
// carry on.
void frm_wzjs::fillingFailed(const QString& reason) {
    if (m_kind != Kind::LoanWithoutCard) return;
    try {
        oplog::WriteLog(m_db, oplog::LogVariant::Standard, m_session.operatorName, oplog::LogAction::Operation,
                        oplog::LogSystem::Readers, reason);
    } catch (const std::exception&) {
        // Nothing more to tell: the log itself failed.
    }
}

// Out-of-range records are ignored; an empty list value or an invalid date leaves that widget as
// it was.
void frm_wzjs::FullFields(int record) {
    if (record < 0 || record >= m_rows.rowCount()) return;
    for (int i = 0; i < 8; ++i) Text2[i]->setText(readerValueText(m_rows.value(record, i), i));
    // An empty debt shows as 0.00.
    if (Text2[3]->text().isEmpty()) Text2[3]->setText(QStringLiteral("0.00"));
    for (int i = 0; i < 5; ++i) {
        const QString value = m_rows.value(record, i + 8).toString().trimmed();
        if (!value.isEmpty()) cmb[i]->setEditText(value);
    }
    for (int i = 0; i < 3; ++i) {
        const QDate d = db::readDate(m_rows.value(record, i + 13));
        if (d.isValid()) dtpk[i]->setDate(d);
    }
    const QVariant photo = m_rows.value(record, 16);
    // A missing or empty photo blanks the picture.
    if (photo.isNull() || photo.toByteArray().isEmpty()) {
        blankPhoto();
        return;
    }
    QPixmap picture;
    // Data QPixmap cannot decode is logged with the reader's card, and the picture stays blank
    // because mf1_Click blanked it before filling.
    if (!picture.loadFromData(photo.toByteArray())) {
        fillingFailed(QStringLiteral("照片无法显示：") + m_rows.value(record, 0).toString());
        return;
    }
    Img->setPixmap(picture);
}

// Searches the field chosen in Combo1, still restricted by typeFilter and the hundred-row limit;
// the result replaces m_rows.
void frm_wzjs::Command1_Click() {
    const QString text = Text1->text().trimmed();
    Text1->setText(text);
    if (text.isEmpty()) {
        ui::dialogs().info(QStringLiteral("查询内容不能为空！"));
        Text1->setFocus();
        return;
    }
    // Text that refuseUnsearchableText rejects stops the search before any query.
    if (ui::refuseUnsearchableText({Text1})) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (Combo1->currentIndex() < 0) Combo1->setCurrentIndex(0);
        static const char* const columns[] = {"dzzh", "dzxm", "dzdw"};
        // clamp keeps the index within the three column names.
        const QString column = QString::fromLatin1(columns[std::clamp(Combo1->currentIndex(), 0, 2)]);
        // The typed text is matched as a substring; % and _ in it act as wildcards.
        // Names through their index of pairs of characters (text_search.h).
        const db::SqlCondition like = db::likeCondition(m_db.kind(), QStringLiteral("reader"), column,
                                                        QStringLiteral("%") + text + QStringLiteral("%"));
        db::ResultTable found = m_db.select(kBaseQuery + QStringLiteral(" where ") + like.sql +
                                                QStringLiteral(" and ") + typeFilter() + kOrder,
                                            like.binds);
        // The wait cursor is restored before any message box appears.
        QApplication::restoreOverrideCursor();
        // When nothing is found, the details, photo and grid are emptied and the headings are
        // drawn again.
        if (found.rowCount() == 0) {
            ui::dialogs().info(m_kind == Kind::LoanWithoutCard
                                   ? QStringLiteral("找不到读者记录或该读者无权使用[无证借书]功能！")
                                   : QStringLiteral("找不到读者记录或该读者无权使用[预约借书]功能！！"));
            for (QLineEdit* t : Text2) t->clear();
            blankPhoto();
            m_rows = {};
            mf1->clearToTwoRows();
            mf1->setColumnCount(18);
            showhead();
            Text1->setFocus();
            return;
        }
        m_rows = std::move(found);
        bind();
        // The reader shown is the reader chosen: the first one found.
        mf1_Click(1);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().info(QStringLiteral("提取读者数据错误：") + describe(e));
        // No reader is picked from a list not read.
        for (QLineEdit* t : Text2) t->clear();
        blankPhoto();
        m_rows = {};
        result().clear();
        mf1->clearToTwoRows();
        mf1->setColumnCount(18);
        showhead();
        ui::markNotRead(*mf1);
    }
}

// Grid row n is record n-1; row 0, or a row past the records, does nothing beyond blanking the
// photo.
void frm_wzjs::mf1_Click(int row) {
    try {
        blankPhoto();
        if (m_rows.rowCount() == 0 || row < 1 || row > m_rows.rowCount()) return;
        mf1->markRow(row, QStringLiteral("→"));
        mf1->setCurrentCell(row, 1);
        m_record = row - 1;
        // The clicked reader's card becomes the pick at once, before the dialog is confirmed.
        result() = m_rows.value(m_record, 0).toString();
        FullFields(m_record);
    } catch (const std::exception& e) {
        // Errors are reported only in the lending-without-card picker.
        if (m_kind == Kind::LoanWithoutCard) ui::dialogs().messageBox(describe(e));
    }
}

void frm_wzjs::mf1_DblClick(int row) {
    // A double click on a data row accepts with whatever pick mf1_Click last made.
    if (row > 0 && m_rows.rowCount() > 0) accept();
}

// Accepts only once a reader has been picked.
void frm_wzjs::Command2_Click() {
    if (!result().isEmpty()) {
        accept();
        return;
    }
    ui::dialogs().info(QStringLiteral("您没有选择读者！"));
}

// Closing clears the pick, so the caller sees no reader.
void frm_wzjs::Command7_Click() {
    result().clear();
    reject();
}

// Each show restores the cursor and sets the search field to 读者单位 (index 2).
void frm_wzjs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QApplication::restoreOverrideCursor();
    Combo1->setCurrentIndex(2);
    Text1->setFocus();
}

// Return in the search box runs the search and is consumed so it goes no further.
bool frm_wzjs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::vexa
