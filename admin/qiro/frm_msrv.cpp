/*
 * Runs the Z39.50 server dialog: a grid of the stored servers on the left, and six entry boxes and
 * six buttons on the right. m_rows holds the servers as last read. fillGrid copies them into the
 * grid, and showRow copies one of them into the boxes and records it as m_current. setEditing
 * switches between browsing and editing: while browsing the list is active and the boxes are
 * locked; while editing the boxes are open and 增加 reads 取消. A save or deletion writes to the
 * database, then rereadServers reloads m_rows and the grid.
 */
#include "frm_msrv.h"

#include "cataloguing/editor/z39_client.h"
#include "common/auth/scramble.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/password_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace folium::qiro {

using namespace admin;

namespace {

const char kServerAdd[] = "增加(&A)";
const char kServerCancel[] = "取消(&C)";
// Designed widths are divided by 15 to get pixels, e.g. 1200/15 = 80. Columns 5 and 6 are
// zero-width and also hidden.
const int kServerWidths[] = {300, 1200, 1300, 650, 650, 0, 0};  // twips
// Index i matches Text1[i] and entry i of ServerBoxes, so index 5 is the password.
const char* const kLabels[kServerBoxCount] = {"名  称：", "IP地址：", "端口号：", "数据库：", "用户名：", "密  码："};

}  // namespace

frm_msrv::frm_msrv(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_msrv"));
    setWindowTitle(QStringLiteral("联机编目服务器管理"));
    setModal(true);

    fraList = new QGroupBox(QStringLiteral("服务器列表"), this);
    fraList->setObjectName(QStringLiteral("fraList"));
    MSFlexGrid1 = new QTableWidget(1, 7, fraList);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("╲"), QStringLiteral("服务器名称"), QStringLiteral("IP地址"),
                                            QStringLiteral("端口号"), QStringLiteral("数据库"), QString(), QString()});
    MSFlexGrid1->verticalHeader()->hide();
    // 300/15 gives a minimum row height of 20 pixels.
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(300 / 15);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*MSFlexGrid1);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 7; ++c) MSFlexGrid1->setColumnWidth(c, kServerWidths[c] / 15);
    MSFlexGrid1->setColumnHidden(5, true);
    MSFlexGrid1->setColumnHidden(6, true);
    ui::fitColumnsToHeadings(*MSFlexGrid1);
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(false);
    (new QVBoxLayout(fraList))->addWidget(MSFlexGrid1);

    fraInput = new QGroupBox(QStringLiteral("联机参数"), this);
    fraInput->setObjectName(QStringLiteral("fraInput"));
    auto* inputs = new QGridLayout(fraInput);
    for (int i = 0; i < kServerBoxCount; ++i) {
        Text1[i] = new QLineEdit(fraInput);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        ui::selectAllOnEntry(Text1[i]);
        inputs->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), fraInput), i, 0);
        inputs->addWidget(Text1[i], i, 1);
    }
    // The password box shows stars instead of its text.
    ui::showAsStars(Text1[5]);

    auto* fraButtons = new QGroupBox(QStringLiteral("操作"), this);
    auto* buttons = new QGridLayout(fraButtons);
    // autoDefault is off so Enter does not fire the dialog's default button; pressOnEnter makes
    // Enter press the focused button instead.
    auto button = [&](const char* name, const char* caption, int row, int column) {
        auto* b = new QPushButton(QString::fromUtf8(caption), fraButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        buttons->addWidget(b, row, column);
        return b;
    };
    cmdAdd = button("cmdAdd", kServerAdd, 0, 0);
    cmdModify = button("cmdModify", "修改(&M)", 0, 1);
    cmdDelete = button("cmdDelete", "删除(D)", 0, 2);
    cmdSave = button("cmdSave", "保存(&S)", 1, 0);
    cmdTest = button("cmdTest", "测试(&T)", 1, 1);
    cmdClose = button("cmdClose", "关闭(&X)", 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(fraInput);
    right->addWidget(fraButtons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fraList, 1);
    layout->addLayout(right);
    resize(720, 360);

    // Enter moves along the boxes, from the password box to 保存(&S).
    for (int i = 0; i < kServerBoxCount; ++i) {
        // The last box, the password, hands focus to cmdSave.
        QWidget* next = i + 1 < kServerBoxCount ? static_cast<QWidget*>(Text1[i + 1]) : cmdSave;
        ui::onEnterKey(Text1[i], [next] { next->setFocus(); });
    }
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { gridClick(row); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes stay locked until 增加 or 修改 opens them.
    fraInput->setEnabled(false);
}

void frm_msrv::Form_Load() {
    // When reading fails, readAtOpening has already dealt with the failure, so nothing is filled
    // in.
    if (!ui::readAtOpening(*this, [this] { m_rows = readServers(m_db); })) return;
    fillGrid();
    if (!m_rows.isEmpty()) showRow(0);
    fraInput->setEnabled(false);
}

void frm_msrv::fillGrid() {
    MSFlexGrid1->clearContents();
    // An empty list still keeps one blank row in the grid.
    MSFlexGrid1->setRowCount(m_rows.isEmpty() ? 1 : int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const ServerBoxes& b = m_rows[r].boxes;
        // Column 0 is a blank marker column. Columns 1–4 hold the name, host, port and database.
        // Hidden column 5 holds the user name, and the password never reaches the grid.
        const QString cells[] = {QString(), b[0], b[1], b[2], b[3], b[4], QString()};
        for (int c = 0; c < 7; ++c) MSFlexGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // At least the designed widths, wide enough for the hosts, ports and databases shown.
    for (int c = 2; c <= 4; ++c) {
        MSFlexGrid1->resizeColumnToContents(c);
        // The width is never below the designed one: if the contents need 60 pixels but the design
        // gives 1300/15 = 86, then 86 is kept.
        MSFlexGrid1->setColumnWidth(c, std::max(kServerWidths[c] / 15, MSFlexGrid1->columnWidth(c)));
    }
    ui::fitColumnsToHeadings(*MSFlexGrid1);
    // m_current is reset to the first row or to -1, so callers wanting another row must call
    // showRow afterwards.
    m_current = m_rows.isEmpty() ? -1 : 0;
}

void frm_msrv::showRow(int row) {
    // A row out of range, such as -1 after a save leaves the list empty, leaves the boxes and
    // m_current unchanged.
    if (row >= 0 && row < m_rows.size()) {
        m_current = row;
        MSFlexGrid1->setCurrentCell(row, 1);
        for (int i = 0; i < kServerBoxCount; ++i) Text1[i]->setText(m_rows[row].boxes[i]);
    }
    // Showing a row always disables 保存, even when the row is out of range.
    cmdSave->setEnabled(false);
}

void frm_msrv::gridClick(int row) {
    // Clicks are ignored while editing; fraList is also disabled then.
    if (!m_editing) showRow(row);
}

void frm_msrv::setEditing(bool editing) {
    m_editing = editing;
    fraList->setEnabled(!editing);
    fraInput->setEnabled(editing);
    cmdAdd->setText(QString::fromUtf8(editing ? kServerCancel : kServerAdd));
    // cmdTest is left enabled in both modes.
    for (QPushButton* b : {cmdModify, cmdDelete, cmdClose}) b->setEnabled(!editing);
    cmdSave->setEnabled(editing);
}

ServerBoxes frm_msrv::boxes() const {
    ServerBoxes b;
    for (int i = 0; i < kServerBoxCount; ++i) b[i] = Text1[i]->text();
    return b;
}

void frm_msrv::cmdAdd_Click() {
    // The button's action is chosen by its caption, which setEditing switches between the two
    // constants.
    if (cmdAdd->text() == QString::fromUtf8(kServerAdd)) {
        setEditing(true);
        m_adding = true;
        for (QLineEdit* b : Text1) b->clear();
        Text1[0]->setFocus();
    } else if (cmdAdd->text() == QString::fromUtf8(kServerCancel)) {
        setEditing(false);
        m_adding = false;
        // Cancelling restores the stored values of the current row, or empties the boxes when
        // there is none.
        if (m_current >= 0)
            showRow(m_current);
        else
            for (QLineEdit* b : Text1) b->clear();
        // Needed for the else branch, which does not go through showRow.
        cmdSave->setEnabled(false);
    }
}

void frm_msrv::cmdModify_Click() {
    if (m_current < 0) return;
    setEditing(true);
    m_adding = false;
    Text1[0]->setFocus();
}

void frm_msrv::cmdSave_Click() {
    const ServerBoxes b = boxes();
    // firstBlankBox gives the index of the first empty box, or a negative number; focus goes to
    // that box.
    if (const int blank = firstBlankBox(b); blank >= 0) {
        ui::dialogs().info(QString::fromUtf8(kServerInputError));
        Text1[blank]->setFocus();
        return;
    }
    // The save button is disabled while browsing, so this guards direct calls.
    if (!m_editing) return;
    try {
        if (m_adding)
            addServer(m_db, b);
        else
            changeServer(m_db, m_rows.at(m_current), b);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    setEditing(false);
    m_adding = false;
    if (!rereadServers()) return;
    // With four servers after the reread this shows row 3; with none, showRow(-1) only disables
    // 保存.
    showRow(int(m_rows.size()) - 1);  // the last row, whichever was saved
}

bool frm_msrv::rereadServers() {
    // The second callback runs when reading fails. It leaves an empty list, a single blank grid
    // row and m_current at -1.
    const bool read = ui::refreshList(*MSFlexGrid1, [this] { m_rows = readServers(m_db); },
                                      [this] {
                                          m_rows.clear();
                                          fillGrid();
                                          cmdSave->setEnabled(false);
                                      });
    // On failure the grid was already refilled empty by the callback.
    if (read) fillGrid();
    return read;
}

void frm_msrv::cmdDelete_Click() {
    if (m_current < 0 || m_rows.isEmpty()) return;
    if (!ui::dialogs().askYesNo(QString::fromUtf8(kDeleteQuestion), {}, ui::Icon::Information)) return;
    try {
        const RemoveServerResult r = removeServer(m_db, m_rows.at(m_current));
        // removeServer may refuse; its reason is shown and the list is left as it was.
        if (!r.removed) {
            ui::dialogs().info(r.refusal);
            return;
        }
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    if (!rereadServers()) return;
    // After a deletion the first server is shown, or the boxes are emptied when none remain.
    if (m_rows.isEmpty()) {
        for (QLineEdit* b : Text1) b->clear();
        cmdSave->setEnabled(false);
    } else {
        showRow(0);
    }
}

void frm_msrv::cmdTest_Click() {
    const ServerBoxes b = boxes();
    if (const int blank = firstBlankBox(b); blank >= 0) {
        ui::dialogs().info(QString::fromUtf8(kServerInputError));
        // While browsing the boxes are disabled, so focus is only moved while editing; the test
        // still checks the values shown.
        if (fraInput->isEnabled()) Text1[blank]->setFocus();
        return;
    }
    // The values as the cataloguing program will use them once stored:
    // trimmed. The password of the box goes to the server: the client takes it
    // in its stored (scrambled) form and sends it plain.
    cat::CatalogueSession server;
    QString password = b[5];
    // Fields in order: trimmed host, port as typed, trimmed database, trimmed user name, the
    // password passed through auth::User_jm, and the name.
    server.z39 = {b[1].trimmed(), b[2], b[3].trimmed(), b[4].trimmed(), auth::User_jm(password), b[0]};
    // The cursor is restored on both paths before any message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const Outcome<bool> r = editor::Z39Test(server);
        QApplication::restoreOverrideCursor();
        if (r.value)
            ui::dialogs().info(QStringLiteral("[") + b[0] + QStringLiteral("]测试成功！"));
        else
            ui::showNotice(r.notice);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // Any exception from the test is reported as the not-installed message followed by
        // describe(e).
        ui::dialogs().info(QString::fromUtf8(kTestNotInstalled) + describe(e));
    }
}

void frm_msrv::keyPressEvent(QKeyEvent* event) {
    // Esc closes like 关闭(&X), only while browsing; the close box always does
    // and drops an edit.
    if (event->key() == Qt::Key_Escape && m_editing) {
        // Accepting Esc here keeps QDialog from rejecting, so the edit stays open.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace folium::qiro
