/*
 * Lets the user tick issues of one periodical and store them as one binding. The catalogue, read
 * with its arrivals, fills the grid msgrd1. Choosing a row reads that periodical's bindable issues
 * into m_issues and lists them as checkable items, and m_marks mirrors the ticks index for index.
 * 装订 stores the marks once at least kFewestToBind are ticked, then locks the list. 取消 stores
 * all-false marks and lists the issues afresh. m_filling is raised while the list is rebuilt, so
 * that item signals fired during the rebuild do not copy half-built ticks into m_marks.
 */
#include "frm_qkzd.h"

#include "periodical_grid.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::wopa {

namespace {

// Errors are shown with no icon and only OK, unlike the info boxes used for refusals.
void plainError(const std::exception& e) {
    ui::dialogs().messageBox(describe(e), {}, ui::Icon::None, ui::Buttons::Ok);
}

}  // namespace

frm_qkzd::frm_qkzd(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_qkzd"));
    setWindowTitle(QStringLiteral("期刊装订管理"));
    auto* layout = new QHBoxLayout(this);

    auto* list = new QGroupBox(QStringLiteral("报刊列表"), this);
    list->setObjectName(QStringLiteral("fraMlList"));
    auto* listLayout = new QVBoxLayout(list);
    auto* find = new QGroupBox(list);
    find->setObjectName(QStringLiteral("fraFind"));
    auto* findLayout = new QHBoxLayout(find);
    cmb1 = new QComboBox(find);
    cmb1->setObjectName(QStringLiteral("cmb1"));
    cmb1->addItems({QStringLiteral("邮发代号"), QStringLiteral("ISSN编号"), QStringLiteral("报刊名称")});
    Text2 = new QLineEdit(find);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command1 = new QPushButton(QStringLiteral("查找(&F)"), find);
    Command1->setObjectName(QStringLiteral("Command1"));
    findLayout->addWidget(cmb1);
    findLayout->addWidget(Text2, 1);
    findLayout->addWidget(Command1);
    listLayout->addWidget(find);
    msgrd1 = new PeriodicalGrid(QStringLiteral("msgrd1"), 13, list);
    listLayout->addWidget(msgrd1, 1);
    layout->addWidget(list, 3);

    auto* binding = new QGroupBox(QStringLiteral("装订信息"), this);
    binding->setObjectName(QStringLiteral("fraZd"));
    auto* bindingLayout = new QVBoxLayout(binding);
    Lst = new QListWidget(binding);
    Lst->setObjectName(QStringLiteral("Lst"));
    bindingLayout->addWidget(Lst, 1);
    auto* buttons = new QHBoxLayout;
    cmdZD = new QPushButton(QStringLiteral("装订(&L)"), binding);
    cmdZD->setObjectName(QStringLiteral("cmdZD"));
    cmdqx = new QPushButton(QStringLiteral("取消(&C)"), binding);
    cmdqx->setObjectName(QStringLiteral("cmdqx"));
    // 取消 starts disabled; it is enabled by a tick, by a listed periodical with issues, or by a
    // stored binding.
    cmdqx->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), binding);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {Command1, cmdZD, cmdqx, cmdClose}) {
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
    }
    for (QPushButton* b : {cmdZD, cmdqx, cmdClose}) buttons->addWidget(b);
    bindingLayout->addLayout(buttons);
    layout->addWidget(binding, 1);

    // Enter in the search box runs the same search as 查找.
    ui::onEnterKey(Text2, [this] { Command1_Click(); });
    fitCatalogueSearch(*cmb1, *Text2);
    // Reading the issues can throw, and a slot has no caller to catch it, so the lambda turns the
    // exception into a message.
    connect(msgrd1, &PeriodicalGrid::rowClicked, this, [this] {
        try {
            msgrd1_Click();
        } catch (const std::exception& e) {
            plainError(e);
        }
    });
    // Both a tick change and a plain click copy every tick into m_marks again.
    connect(Lst, &QListWidget::itemChanged, this, [this] { Lst_Click(); });
    connect(Lst, &QListWidget::itemClicked, this, [this] { Lst_Click(); });
    connect(cmdZD, &QPushButton::clicked, this, &frm_qkzd::cmdZD_Click);
    connect(cmdqx, &QPushButton::clicked, this, &frm_qkzd::cmdqx_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_qkzd::Command1_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 560);
}

void frm_qkzd::Form_Load() {
    const bool read = ui::readAtOpening(*this, [this] {
        m_periodicals = periodicals::readPeriodicals(m_db, periodicals::PeriodicalList::WithArrivals);
    });
    // When the catalogue could not be read, nothing below runs and the grid and the list stay as
    // built.
    if (!read) return;
    try {
        if (m_periodicals.isEmpty()) {
            // An empty catalogue leaves a cleared grid and no issues, and 查找 then does nothing.
            msgrd1->clearToTwoRows();
        } else {
            m_qkid = m_periodicals.first().id;
            msgrd1->bindRows(periodicalRows(m_periodicals));
            // Grid row r is m_periodicals[r - 1], so row 1 is the first periodical, which matches
            // m_qkid.
            msgrd1->setRow(1);
            msgrd1_Click();
        }
        cmb1->setCurrentIndex(0);
        showhead_ml(*msgrd1);
    } catch (const std::exception& e) {
        plainError(e);
    }
}

void frm_qkzd::msgrd1_Click() {
    const int row = msgrd1->row();
    // Row 0 and rows past the end of the catalogue are ignored, and the previous issues and ticks
    // stay.
    if (row < 1 || m_periodicals.isEmpty() || row > m_periodicals.size()) return;
    m_qkid = m_periodicals[row - 1].id;
    // Clearing before the read means a failed read leaves no issues or marks of the previous
    // periodical for 装订 or 取消 to store.
    m_issues.clear();  // unsaved ticks are dropped
    m_marks.clear();
    try {
        m_issues = periodicals::readBindableIssues(m_db, m_qkid);
    } catch (...) {
        // Not the issues of the periodical chosen before, nor none as if it had none.
        m_filling = true;
        Lst->clear();
        m_filling = false;
        ui::markNotRead(*Lst);
        // Rethrown to the click or search handler, or to Form_Load, which shows the message.
        throw;
    }
    // One false per issue, in the same order as the items that listIssues creates.
    m_marks = QList<bool>(m_issues.size(), false);
    listIssues();
}

// The working rows into the list, unticked; the first item current.
void frm_qkzd::listIssues() {
    m_filling = true;
    Lst->clear();
    for (const periodicals::BindableIssue& issue : m_issues) {
        auto* item = new QListWidgetItem(issue.itemText(), Lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    // With no issues the list stays empty, nothing is made current, and its enabled state is left
    // as it was.
    if (m_issues.isEmpty()) return;
    Lst->setCurrentRow(0);
    // Called after m_filling drops, so it copies the all-unticked state and enables 取消.
    Lst_Click();
    Lst->setEnabled(true);
}

void frm_qkzd::Lst_Click() {
    if (m_filling) return;
    // Index i names the same issue in the list and in m_marks; the bound stops at the shorter one
    // if their sizes ever differ.
    for (int i = 0; i < Lst->count() && i < m_marks.size(); ++i)
        m_marks[i] = Lst->item(i)->checkState() == Qt::Checked;
    cmdqx->setEnabled(true);
}

void frm_qkzd::cmdZD_Click() {
    try {
        // With fewer ticks than kFewestToBind nothing is stored and the list stays editable.
        if (m_marks.count(true) < periodicals::kFewestToBind) {
            ui::dialogs().info(QStringLiteral("选中期数太少，无法装订!"));
            return;
        }
        periodicals::storeBindingMarks(m_db, m_issues, m_marks);
        // Locking the list and 装订 keeps the stored binding as ticked until 取消 is pressed.
        Lst->setEnabled(false);
        cmdZD->setEnabled(false);
        cmdqx->setEnabled(true);
    } catch (const std::exception& e) {
        plainError(e);
    }
}

void frm_qkzd::cmdqx_Click() {
    try {
        // Unticks every issue and stores that; with no issues nothing is stored. The list is then
        // rebuilt and unlocked.
        m_marks = QList<bool>(m_issues.size(), false);
        if (!m_issues.isEmpty()) periodicals::storeBindingMarks(m_db, m_issues, m_marks);
        listIssues();
        cmdZD->setEnabled(true);
        Lst->setEnabled(true);
        cmdqx->setEnabled(false);
    } catch (const std::exception& e) {
        plainError(e);
    }
}

void frm_qkzd::Command1_Click() {
    try {
        if (m_periodicals.isEmpty()) return;
        // The trimmed text is written back, so the box shows exactly what was searched.
        Text2->setText(Text2->text().trimmed());
        if (ui::refuseUnsearchableText({Text2})) return;
        const QString wanted = Text2->text();
        const int found = findCatalogueRow(*msgrd1, cmb1->currentText(), wanted);
        // When nothing is found (found is 0 or less) the search falls back to row 1, and that
        // periodical's issues are read again either way.
        msgrd1->setRow(found > 0 ? found : 1);
        msgrd1_Click();
    } catch (const std::exception& e) {
        plainError(e);
    }
}

}  // namespace folium::wopa
