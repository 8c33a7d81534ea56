/*
 * The operators window keeps every operator in m_rows, and it draws both the grid and the data
 * boxes from that list. m_current indexes m_rows and the grid row alike. m_mode is changed only
 * through setMode. It decides whether the list or the boxes are enabled and which captions
 * Command1 and Command3 carry, and those captions then choose between add and save, and between
 * delete and cancel. A save checks the input, writes it, then reads the whole list again. A delete
 * takes the row out of m_rows and out of the grid without reading again.
 */
#include "frm_yhgl.h"

#include "admin/operators/operator_store.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/password_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace folium::qiro {

using namespace admin;

namespace {

// setMode puts these captions on the buttons, and Command1_Click and Command3_Click compare them
// by text, so each caption must stay one shared constant.
const char kUserAdd[] = "新增(&A)";
const char kUserSave[] = "保存(&S)";
const char kDelete[] = "删除(&D)";
const char kUserCancel[] = "取消(&C)";

// Check box i's caption (box i is column kFlagColumns[i]).
const char* const kRightCaptions[kRightCount] = {"允许编目",         "允许使用读者管理", "允许流通",
                                                 "允许使用报表中心", "允许使用系统管理", "允许使用期刊管理",
                                                 "允许使用图书采购"};
// Top to bottom: 图书采购, 编目, 期刊管理, 读者管理, 流通, 报表中心, 系统管理.
const int kRightsShown[kRightCount] = {6, 0, 5, 1, 2, 3, 4};

// Grid columns: 0 marker, 1 name, 2 login, 3 (hidden), 4 unit, 5 status, 6 remark.
const int kGridWidths[] = {300, 1000, 1000, 0, 1000, 450, 1850};

// Integer division truncates, so 300 twips gives 20 pixels and 1850 gives 123.
int pixels(int twips) { return twips / 15; }

// A Null status shows as nothing (a null number would read as 0).
QString statusText(const QVariant& status) { return status.isNull() ? QString() : status.toString(); }

// The list shows a status by the name the status list gives it (0 启用, 1 停用);
// another value as it is stored.
const char* const kStatusNames[] = {"启用", "停用"};
// For example, 1 gives 停用, while 2 or a text that is not a number is shown as stored.
QString statusName(const QVariant& status) {
    bool ok = false;
    const int value = status.toInt(&ok);
    // Null is tested first because a null value would convert to 0 and show as 启用.
    if (status.isNull() || !ok || value < 0 || value > 1) return statusText(status);
    return QString::fromUtf8(kStatusNames[value]);
}

}  // namespace

// The window is modeless. It ends in setMode(Browsing), so the captions and enabled states start
// out consistent.
frm_yhgl::frm_yhgl(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_yhgl"));
    setWindowTitle(QStringLiteral("用户管理"));
    setModal(false);

    fraList = new QGroupBox(QStringLiteral("用户列表"), this);
    fraList->setObjectName(QStringLiteral("fraList"));
    // The 7 columns match kGridWidths and the 7 cells that fillGrid writes per row.
    msgrd = new QTableWidget(0, 7, fraList);
    msgrd->setObjectName(QStringLiteral("msgrd"));
    msgrd->setHorizontalHeaderLabels({QString(), QStringLiteral("用户姓名"), QStringLiteral("登录名称"), QString(),
                                      QStringLiteral("用户单位"), QStringLiteral("状态"), QStringLiteral("备　　注")});
    msgrd->verticalHeader()->hide();
    // The minimum row height is 20 pixels.
    msgrd->verticalHeader()->setMinimumSectionSize(pixels(300));
    msgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*msgrd);
    msgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    msgrd->setSelectionMode(QAbstractItemView::SingleSelection);
    // Column 3 gets width 0 and is hidden as well.
    for (int c = 0; c < 7; ++c) msgrd->setColumnWidth(c, pixels(kGridWidths[c]));
    msgrd->setColumnHidden(3, true);
    // Each heading, and the status column's names, shown whole.
    ui::fitColumnsToHeadings(*msgrd);
    // This is applied after the fixed widths, so it can widen the status column until either
    // status name fits.
    ui::fitColumnToTexts(*msgrd, 5, {QString::fromUtf8(kStatusNames[0]), QString::fromUtf8(kStatusNames[1])});
    (new QVBoxLayout(fraList))->addWidget(msgrd);

    fraData = new QGroupBox(QStringLiteral("用户资料"), this);
    fraData->setObjectName(QStringLiteral("fraData"));
    auto* data = new QGridLayout(fraData);
    // Index -1 makes a box that is not stored in Text1 (the confirmation box). No call uses index
    // 4, so Text1[4] stays null.
    auto box = [this](int index, const char* name) {
        auto* b = new QLineEdit(fraData);
        b->setObjectName(QString::fromLatin1(name));
        ui::selectAllOnEntry(b);
        if (index >= 0) Text1[index] = b;
        return b;
    };
    // The name and the login accept at most 5 characters each.
    box(0, "Text1_0")->setMaxLength(5);
    box(1, "Text1_1")->setMaxLength(5);
    // The password box shows stars, and so does the confirmation box below it.
    ui::showAsStars(box(2, "Text1_2"));
    txtConfirm = box(-1, "txtConfirm");
    ui::showAsStars(txtConfirm);
    box(3, "Text1_3");
    box(5, "Text1_5");
    cmbStatus = new QComboBox(fraData);
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    // The item index equals the stored status (0 or 1). show_rs_conten sets the index from the
    // status, and typed reads the status back from it.
    cmbStatus->addItems({QString::fromUtf8(kStatusNames[0]), QString::fromUtf8(kStatusNames[1])});
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), fraData); };
    data->addWidget(label("用户姓名："), 0, 0);
    data->addWidget(Text1[0], 0, 1);
    data->addWidget(label("登录名称："), 0, 2);
    data->addWidget(Text1[1], 0, 3);
    data->addWidget(label("密　　码："), 1, 0);
    data->addWidget(Text1[2], 1, 1);
    data->addWidget(label("确认密码："), 1, 2);
    data->addWidget(txtConfirm, 1, 3);
    data->addWidget(label("用户单位："), 2, 0);
    data->addWidget(Text1[3], 2, 1);
    data->addWidget(label("用户状态："), 2, 2);
    data->addWidget(cmbStatus, 2, 3);
    data->addWidget(label("备　　注："), 3, 0);
    data->addWidget(Text1[5], 3, 1, 1, 3);

    fraRights = new QGroupBox(QStringLiteral("用户权限"), this);
    fraRights->setObjectName(QStringLiteral("fraRights"));
    auto* rights = new QVBoxLayout(fraRights);
    // Check1[i] is built in caption order, which is the index order of rights in OperatorRow and
    // OperatorInput. Only the visual order changes, through kRightsShown.
    for (int i = 0; i < kRightCount; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(kRightCaptions[i]), fraRights);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    for (int i : kRightsShown) rights->addWidget(Check1[i]);

    auto* fraButtons = new QGroupBox(QStringLiteral("操   作"), this);
    auto* buttons = new QHBoxLayout(fraButtons);
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), fraButtons);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, no button becomes the dialog's default, so Enter in a box does not
        // press one.
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        buttons->addWidget(b);
        return b;
    };
    Command1 = button("Command1", kUserAdd);
    Command2 = button("Command2", "修改(&M)");
    Command3 = button("Command3", kDelete);
    Command4 = button("Command4", "关闭(&Q)");

    auto* lower = new QHBoxLayout;
    lower->addWidget(fraData, 1);
    lower->addWidget(fraRights);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraList, 1);
    layout->addLayout(lower);
    layout->addWidget(fraButtons);
    resize(640, 560);

    // Enter moves along the inputs; the login name loses its blanks whenever a box is left.
    QWidget* order[] = {Text1[0], Text1[1], Text1[2], txtConfirm, Text1[3], cmbStatus, Text1[5]};
    // Each input's Enter moves focus to the next one in order. The remark box is last and gets no
    // Enter handler here.
    for (int i = 0; i + 1 < int(std::size(order)); ++i) {
        QWidget* next = order[i + 1];
        ui::onEnterKey(order[i], [next] { next->setFocus(); });
    }
    for (QLineEdit* b : {Text1[0], Text1[1], Text1[2], Text1[3], Text1[5]})
        ui::onFocusChange(b, {}, [this] { trimLogin(); });

    // gridClick itself ignores clicks outside Browsing.
    connect(msgrd, &QTableWidget::cellClicked, this, [this](int row, int) { gridClick(row); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // 关闭 goes through close(), so closeEvent returns the mode to Browsing.
    connect(Command4, &QPushButton::clicked, this, &QDialog::close);
    setMode(Mode::Browsing);
}

// When readAtOpening reports failure, nothing is filled. Otherwise the first row is shown, or none
// when the list is empty. An invalid status is reported, and the text boxes stay filled.
void frm_yhgl::Form_Load() {
    if (!ui::readAtOpening(*this, [this] { m_rows = readOperators(m_db); })) return;
    fillGrid();
    selectRow(m_rows.isEmpty() ? -1 : 0);
    try {
        show_rs_conten();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// After a successful read the last row is selected. With 4 operators that is row 3; with none it
// is -1, and no row is shown.
void frm_yhgl::rereadOperators() {
    const bool read = ui::refreshList(*msgrd, [this] { m_rows = readOperators(m_db); },
                                      [this] {
                                          m_rows.clear();
                                          fillGrid();
                                          selectRow(-1);
                                      });
    // When the read fails, fillGrid and selectRow are left to refreshList and its second callback.
    if (!read) return;
    fillGrid();
    selectRow(int(m_rows.size()) - 1);
    try {
        show_rs_conten();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// The whole grid is rebuilt from m_rows. Column 0 and hidden column 3 stay blank.
void frm_yhgl::fillGrid() {
    msgrd->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const OperatorRow& o = m_rows[r];
        const QString cells[] = {QString(), o.name, o.login, QString(), o.unit, statusName(o.status), o.remark};
        for (int c = 0; c < 7; ++c) msgrd->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// m_current takes -1 too, but then the grid's current cell is not touched. The cursor goes to
// column 1 because column 0 is only the marker.
void frm_yhgl::selectRow(int row) {
    m_current = row;
    if (row >= 0) msgrd->setCurrentCell(row, 1);
}

void frm_yhgl::gridClick(int row) {
    // Clicks on rows outside m_rows are ignored, as are all clicks while adding or changing. This
    // keeps m_current fixed during an edit.
    if (m_mode != Mode::Browsing || row < 0 || row >= m_rows.size()) return;
    selectRow(row);
    try {
        show_rs_conten();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// The password boxes are always emptied. The status is checked after the texts are set, so an
// invalid status leaves the new texts in the boxes with the previous combo and check box values,
// then throws.
void frm_yhgl::show_rs_conten() {
    if (m_current < 0 || m_current >= m_rows.size()) return;
    const OperatorRow& o = m_rows[m_current];
    Text1[0]->setText(o.name);
    Text1[1]->setText(o.login);
    Text1[3]->setText(o.unit);
    Text1[5]->setText(o.remark);
    Text1[2]->clear();
    txtConfirm->clear();
    bool ok = false;
    const int status = o.status.toInt(&ok);
    // For example, status 2 throws "用户状态无效：2", and a null status leaves nothing after the colon.
    if (o.status.isNull() || !ok || status < 0 || status > 1)
        throw std::invalid_argument(QStringLiteral("用户状态无效：%1").arg(statusText(o.status)).toStdString());
    cmbStatus->setCurrentIndex(status);
    for (int i = 0; i < kRightCount; ++i) Check1[i]->setChecked(o.rights[i]);
}

// Command4 is disabled only while Adding, so Changing may still be closed; reject follows the same
// rule. While editing, the list is disabled, so m_current cannot move.
void frm_yhgl::setMode(Mode mode) {
    m_mode = mode;
    const bool editing = mode != Mode::Browsing;
    Command1->setText(QString::fromUtf8(editing ? kUserSave : kUserAdd));
    Command3->setText(QString::fromUtf8(editing ? kUserCancel : kDelete));
    Command2->setEnabled(!editing);
    Command4->setEnabled(mode != Mode::Adding);
    fraData->setEnabled(editing);
    fraRights->setEnabled(editing);
    fraList->setEnabled(!editing);
}

void frm_yhgl::Command1_Click() {
    // The caption, not m_mode, decides here, so this relies on setMode having set kUserSave.
    if (Command1->text() == QString::fromUtf8(kUserSave)) {
        save();
        return;
    }
    setMode(Mode::Adding);
    // The boxes are emptied, the status is set to 启用 (index 0) and every right is cleared.
    // m_current keeps the previous row, which cancel shows again.
    for (QLineEdit* b : {Text1[0], Text1[1], Text1[2], txtConfirm, Text1[3], Text1[5]}) b->clear();
    cmbStatus->setCurrentIndex(0);
    for (QCheckBox* c : Check1) c->setChecked(false);
    Text1[0]->setFocus();
}

void frm_yhgl::Command2_Click() {
    if (m_current < 0) return;
    setMode(Mode::Changing);
    Text1[0]->setFocus();
}

void frm_yhgl::Command3_Click() {
    if (Command3->text() == QString::fromUtf8(kUserCancel))
        cancel();
    else
        remove();
}

// The status is taken as the combo index, 0 or 1. The unused Text1[4] is never read.
OperatorInput frm_yhgl::typed() const {
    OperatorInput in;
    in.name = Text1[0]->text();
    in.login = Text1[1]->text();
    in.password = Text1[2]->text();
    in.confirmation = txtConfirm->text();
    in.unit = Text1[3]->text();
    in.remark = Text1[5]->text();
    in.status = cmbStatus->currentIndex();
    for (int i = 0; i < kRightCount; ++i) in.rights[i] = Check1[i]->isChecked();
    return in;
}

// The text is set only when trimming changed it, so an unchanged box keeps its undo history and
// cursor.
void frm_yhgl::trimLogin() {
    const QString trimmed = Text1[1]->text().trimmed();
    if (trimmed != Text1[1]->text()) Text1[1]->setText(trimmed);
}

// The login is trimmed first, so both the check and the stored value see it without blanks. The
// grid's column 2 supplies the logins that checkOperator compares against.
void frm_yhgl::save() {
    trimLogin();
    const OperatorInput in = typed();
    QStringList logins;
    for (int r = 0; r < msgrd->rowCount(); ++r) logins << msgrd->item(r, 2)->text();
    const bool adding = m_mode == Mode::Adding;
    // The problem names a box that gets focus: Name goes to the name box, Login to the login box,
    // and anything else to the password box.
    if (const auto problem = checkOperator(in, logins, m_current, adding)) {
        ui::dialogs().messageBox(problem->message, QString::fromUtf8(kInputTitle), ui::Icon::Information);
        (problem->box == OperatorBox::Name ? Text1[0] : problem->box == OperatorBox::Login ? Text1[1] : Text1[2])
            ->setFocus();
        return;
    }
    try {
        if (adding)
            addOperator(m_db, in);
        else
            changeOperator(m_db, m_rows.at(m_current), in);
    } catch (const LoginTaken& e) {
        ui::dialogs().messageBox(e.message(), QString::fromUtf8(kInputTitle), ui::Icon::Information);
        Text1[1]->setFocus();
        return;
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    // The mode returns to Browsing only after the write succeeded.
    setMode(Mode::Browsing);
    rereadOperators();
}

// With no current row there is nothing to show again, so only the boxes are emptied. The status
// combo and the check boxes keep their values.
void frm_yhgl::cancel() {
    setMode(Mode::Browsing);
    if (m_current < 0) {
        for (QLineEdit* b : {Text1[0], Text1[1], Text1[2], txtConfirm, Text1[3], Text1[5]}) b->clear();
        return;
    }
    try {
        show_rs_conten();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// There is no confirmation. A list of one is refused before the database is touched, and
// removeOperator may still answer LastOperator for a longer list.
void frm_yhgl::remove() {
    if (m_current < 0 || m_current >= m_rows.size()) return;
    const auto lastOperator = [] {
        ui::dialogs().messageBox(QString::fromUtf8(kLastOperator), QString::fromUtf8(kDeleteTitle),
                                 ui::Icon::Information);
    };
    if (m_rows.size() == 1) {
        lastOperator();
        return;
    }
    try {
        if (removeOperator(m_db, m_rows[m_current]) == RemoveResult::LastOperator) {
            lastOperator();
            return;
        }
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    // The row leaves m_rows and the grid together, so their indexes stay aligned without reading
    // again.
    const int row = m_current;
    m_rows.removeAt(row);
    msgrd->removeRow(row);
    // The last row gives way to the one above it, any other to the one below.
    selectRow(row < m_rows.size() ? row : row - 1);
    try {
        show_rs_conten();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// While adding, Esc does nothing, so an unsaved new operator cannot be dropped by Esc.
void frm_yhgl::reject() {
    // Esc is 关闭(&Q), and does nothing while that is disabled.
    if (Command4->isEnabled()) QDialog::reject();
}

// Returning to Browsing enables the list and restores the browsing captions for the next showing.
void frm_yhgl::closeEvent(QCloseEvent* event) {
    // Closing drops what was typed and not saved.
    setMode(Mode::Browsing);
    QDialog::closeEvent(event);
}

}  // namespace folium::qiro
