/*
 * Shows the classification schedule in three grids, each tied to a Level that keeps its grid, its
 * column widths, the rows last read and the statement that read them, so reshow can read any level
 * again. A click on a grid row fills the level below it. Through choose, the click also records
 * that row's id in gFzflId and its shown columns in m_chosen. 新增 clears gFzflId before opening the
 * entry form, and 修改 opens the form on whatever gFzflId names. 删除 deletes the chosen row against
 * the values the grid showed, then re-reads every level that has a statement.
 */
#include "frm_fzflgl.h"

#include "frm_flhgl.h"
#include "qiro_grid.h"

#include "admin/upkeep/class_table.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {
const QString kGridTip = QStringLiteral("双击鼠标左键修改此分类号及定义");
}

frm_fzflgl::frm_fzflgl(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_fzflgl"));
    setWindowTitle(QStringLiteral("计算机辅助分类管理>>>中图法第四版"));
    setModal(true);
    // Each grid sits in its own group box. The box is handed back through frame so the three boxes
    // can be laid out side by side at stretch 2:3:4, while the grid itself is returned for its
    // level.
    auto grid = [this](const char* name, const char* caption, QWidget*& frame) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        auto* g = new QiroGrid(QString::fromLatin1(name), false, box);
        g->setToolTip(kGridTip);
        auto* l = new QVBoxLayout(box);
        l->addWidget(g);
        frame = box;
        return g;
    };
    QWidget *mainFrame = nullptr, *secondFrame = nullptr, *detailFrame = nullptr;
    mfdl = grid("mfdl", "基本大类", mainFrame);
    mfej = grid("mfej", "二级类目", secondFrame);
    mfxf = grid("mfxf", "细分类目", detailFrame);
    // Widths are in twips, one per grid column, and every column after 类别 and 描述 gets 0. The
    // parent codes read by the click handlers and the id read by choose still stay in level.rows.
    m_main = {mfdl, {500, 1800, 0}, {}, {}};
    m_second = {mfej, {800, 2500, 0, 0}, {}, {}};
    m_detail = {mfxf, {1000, 3800, 0, 0, 0}, {}, {}};

    // Buttons are not auto-default, so focusing one never makes it the dialog's default button.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    txtFlh = new QLineEdit(this);
    txtFlh->setObjectName(QStringLiteral("txtFlh"));
    ui::fitToColumn(txtFlh, upkeep::classFindColumn());
    cmdFind = button("cmdFind", "查找(&F)");
    cmdAdd = button("cmdAdd", "新增(&A)");
    cmdModify = button("cmdModify", "修改(&M)");
    cmdDelete = button("cmdDelete", "删除(&D)");
    cmdClose = button("cmdClose", "关闭 &C");
    auto* actions = new QGroupBox(QStringLiteral("操作"), this);
    auto* act = new QHBoxLayout(actions);
    act->addWidget(new QLabel(QStringLiteral("分类号："), actions));
    act->addWidget(txtFlh);
    for (QPushButton* b : {cmdFind, cmdAdd, cmdModify, cmdDelete, cmdClose}) act->addWidget(b);

    auto* grids = new QHBoxLayout;
    grids->addWidget(mainFrame, 2);
    grids->addWidget(secondFrame, 3);
    grids->addWidget(detailFrame, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addWidget(actions);
    resize(1000, 560);

    // The form is built fresh on the stack for each opening and works on the row gFzflId names, so
    // callers set gFzflId before calling this; cmdModify_Click relies on it returning only after
    // the form has closed.
    showEntryForm = [this] {
        frm_flhgl form(m_db, this);
        form.Form_Load();
        ui::execRead(form);
    };
    ui::selectAllOnEntry(txtFlh);
    // When the focus moves, the box's text is stripped of surrounding spaces, so 查找 never searches
    // for them.
    ui::onFocusChange(txtFlh, {}, [this] { txtFlh->setText(txtFlh->text().trimmed()); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(mfdl, &QTableWidget::cellClicked, this, [this](int r, int) { mfdl_Click(r); });
    connect(mfej, &QTableWidget::cellClicked, this, [this](int r, int) { mfej_Click(r); });
    connect(mfxf, &QTableWidget::cellClicked, this, [this](int r, int) { mfxf_Click(r); });
    // The cellClicked of a double click's first press has already chosen the row, so 修改 opens on
    // that row.
    for (QiroGrid* g : {mfdl, mfej, mfxf})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] { cmdModify_Click(); });
}

void frm_fzflgl::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange arrives both on gaining and on losing activation, hence the isActiveWindow
    // check.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) txtFlh->setFocus();
}

// Both show and empty call this after binding or clearing, so the grid keeps its two headings and
// its widths whatever the rows brought.
void frm_fzflgl::layOut(Level& level) {
    level.grid->setHeadings({QStringLiteral("类别"), QStringLiteral("描述")}, 0);
    level.grid->setWidthsTwips(level.widths);
}

// An empty result is still stored, so pick refuses every click, and the grid is cleared to two
// rows instead of being bound to nothing.
void frm_fzflgl::show(Level& level, const db::ResultTable& rows) {
    level.rows = rows;
    if (rows.rowCount() > 0) level.grid->bind(rows);
    else level.grid->clearToTwoRows();
    layOut(level);
}

void frm_fzflgl::empty(Level& level) {
    level.rows = db::ResultTable();
    level.grid->clearToTwoRows();
    layOut(level);
}

// The statement is stored before it runs, so a later reshow repeats it even when this first run
// throws.
void frm_fzflgl::fill(Level& level, std::function<db::ResultTable()> query) {
    level.query = std::move(query);
    reshow(level);
}

// On failure the level is emptied before the exception goes on, so level.rows never keeps rows the
// grid no longer shows.
void frm_fzflgl::reshow(Level& level) {
    try {
        show(level, level.query());
    } catch (...) {
        empty(level);
        ui::markNotRead(*level.grid);
        throw;
    }
}

// Opens on the main classes, the second level under A and the detailed classes under A and A1.
// Only when readAtOpening reports that the reads succeeded does the class-number box take the
// focus.
void frm_fzflgl::Form_Load() {
    const bool read = ui::readAtOpening(*this, [this] {
        fill(m_main, [this] { return upkeep::classMainRows(m_db); });
        fill(m_second, [this] { return upkeep::classSecondRows(m_db, QStringLiteral("A")); });
        fill(m_detail, [this] { return upkeep::classDetailRows(m_db, QStringLiteral("A"), QStringLiteral("A1")); });
    });
    if (read) txtFlh->setFocus();
}

// Searches from the most detailed level upward and stops at the first level with hits. Levels
// above the hit keep what they showed, and levels searched without a hit are emptied. For example,
// text found only among the main classes leaves the detail and second grids empty and the main
// grid showing the hits.
void frm_fzflgl::cmdFind_Click() {
    const QString text = txtFlh->text();
    if (text.isEmpty()) {
        ui::dialogs().info(QStringLiteral("您要求定位的分类号不能为空!"));
        txtFlh->setFocus();
        return;
    }
    try {
        // Each level keeps the statement it was filled by, to be run again after a deletion.
        fill(m_detail, [this, text] { return upkeep::findDetailRows(m_db, text); });
        if (m_detail.rows.rowCount() > 0) {
            // The value in column 2 of the first detail hit selects the second-level rows shown
            // beside the hits.
            const QVariant ej = m_detail.rows.value(0, 2);
            fill(m_second, [this, ej] { return upkeep::secondRowsOf(m_db, ej); });
            return;
        }
        // The level already holds zero rows here, so this only resets the grid; the statement that
        // found nothing stays in the level and runs again on a reshow after a deletion.
        empty(m_detail);
        fill(m_second, [this, text] { return upkeep::findSecondRows(m_db, text); });
        if (m_second.rows.rowCount() > 0) return;
        empty(m_second);
        fill(m_main, [this, text] { return upkeep::findMainRows(m_db, text); });
        if (m_main.rows.rowCount() > 0) return;
        empty(m_main);
        ui::dialogs().info(QStringLiteral("您定位的分类号没找到!"));
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// Row 0 of a grid is not a data row, so grid row n maps to table row n-1. With 3 rows, clicks on
// rows 1 to 3 give 0 to 2, and a click on 0 or 4, or any click on an empty table, gives -1.
int frm_fzflgl::pick(const Level& level, int row) const {
    if (level.rows.rowCount() == 0 || row < 1 || row > level.rows.rowCount()) return -1;
    return row - 1;
}

// Chooses the main class and refills the second level by its code in column 0; the detail level
// keeps what it showed.
void frm_fzflgl::mfdl_Click(int row) {
    const int r = pick(m_main, row);
    if (r < 0) return;
    try {
        const db::Row picked = m_main.rows.row(r);
        const QString jb = picked.text(0);
        // An empty code leaves the search box as it was.
        if (!jb.isEmpty()) txtFlh->setText(jb);
        choose(m_main, r);
        fill(m_second, [this, jb] { return upkeep::classSecondRows(m_db, jb); });
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// Column 0 holds the second-level code and column 2 its main-class code; together they select the
// detailed rows.
void frm_fzflgl::mfej_Click(int row) {
    const int r = pick(m_second, row);
    if (r < 0) return;
    try {
        const db::Row picked = m_second.rows.row(r);
        const QString ej = picked.text(0);
        const QString jb = picked.text(2);
        if (!ej.isEmpty()) txtFlh->setText(ej);
        choose(m_second, r);
        fill(m_detail, [this, jb, ej] { return upkeep::classDetailRows(m_db, jb, ej); });
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// Reads nothing from the database, so no try is needed; it only chooses the row.
void frm_fzflgl::mfxf_Click(int row) {
    const int r = pick(m_detail, row);
    if (r < 0) return;
    const db::Row picked = m_detail.rows.row(r);
    if (!picked.text(0).isEmpty()) txtFlh->setText(picked.text(0));
    choose(m_detail, r);
}

// Splits the row into its id, taken from the column named id in any letter case, and every other
// column with its value as read. A table without an id column leaves the id at 0, so 删除 then does
// nothing and 修改 opens the form for a new row.
void frm_fzflgl::choose(const Level& level, int r) {
    m_chosen = {};
    for (int c = 0; c < level.rows.columnCount(); ++c) {
        const QVariant v = level.rows.value(r, c);
        if (level.rows.columns[c].compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            m_chosen.id = v.toLongLong();
        } else {
            m_chosen.columns << level.rows.columns[c];
            m_chosen.asRead << v;
        }
    }
    gFzflId = m_chosen.id;
}

void frm_fzflgl::cmdAdd_Click() {
    // Zero makes the entry form start a new row.
    gFzflId = 0;
    showEntryForm();
}

void frm_fzflgl::cmdModify_Click() {
    // The chosen row's columns are read again only when gFzflId still names it after the form
    // closes, so a later 删除 compares against the saved values; the grids themselves are not
    // re-read.
    showEntryForm();
    // The chosen row as this workstation may just have saved it in the entry form.
    if (m_chosen.id == 0 || m_chosen.id != gFzflId) return;
    try {
        const db::ResultTable now = upkeep::classColumns(m_db, m_chosen.id, m_chosen.columns);
        // Only a single returned row replaces asRead; any other count leaves the values as they
        // were.
        if (now.rowCount() == 1) m_chosen.asRead = now.rows[0];
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_fzflgl::cmdDelete_Click() {
    // Only a row chosen in a grid is deleted: it is compared with what the grid shows of it.
    if (gFzflId == 0 || m_chosen.id != gFzflId) return;
    if (!ui::dialogs().askYesNo(QStringLiteral("图书分类记录删除后不能被恢复，您确认要删除这条分类记录吗？"), {},
                                ui::Icon::Information))
        return;
    try {
        upkeep::deleteClassRow(m_db, gFzflId, m_chosen.columns, m_chosen.asRead);
        m_chosen = {};  // gone: no row of the grids is chosen until the next click
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return;
    }
    // The deletion stands even if re-reading fails. The levels are re-read in order, and a failing
    // level, emptied and marked not read by reshow, stops the ones after it.
    try {
        for (Level* level : {&m_main, &m_second, &m_detail})
            if (level->query) reshow(*level);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

}  // namespace folium::qiro
