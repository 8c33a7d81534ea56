// The MARC field grid: building it, drawing the table, the cell editors and
// their keys. The pop-up menus and their commands: marc_field_grid_commands.cpp.

#include "cataloguing/forms/marc_field_grid.h"

#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/value_list.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace folium::catforms {

namespace {

// Cells are enabled and selectable but never editable; all editing goes through the cell editors
// that click opens.
QTableWidgetItem* gridItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// The label columns wrap a caption wider than the column.
class CaptionWrapDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Turns on WrapText for each label cell, so a caption wider than its column breaks into lines;
    // fitRows then grows the row to fit.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::WrapText;
    }
};

// The width the widest cell of the column needs to show its text whole.
int captionWidth(const QTableWidget* grid, int column) {
    int widest = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        widest = std::max(widest, grid->sizeHintForIndex(grid->model()->index(r, column)).width());
    return widest + (grid->showGrid() ? 1 : 0);
}

// The least widths of the two label columns. fitColumns never goes below them, and ToContents
// keeps each width between these and 2600/15.
constexpr int kFirstWidths[2] = {1600 / 15, 1500 / 15};

}  // namespace

// FitCaptions adds wrapping delegates and refits whenever the viewport resizes. ToContents and
// Fixed set their widths here once. Clicks reach click as 1-based grid rows. Scrolling commits any
// open editor unless a commit is already running.
MarcFieldGrid::MarcFieldGrid(QWidget* host, marc::MarcFieldTable& table, marc::Leader& leader, db::Database& db,
                             const MarcGridOptions& options, MarcGridHooks hooks)
    : CellEditorGrid(host, options.look, this), m_table(table), m_leader(leader), m_db(db), m_options(options),
      m_hooks(std::move(hooks)) {
    m_grid->setHorizontalHeaderLabels(options.headers);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->setDefaultSectionSize(380 / 15);
    if (options.leastRowHeight > 0) m_grid->verticalHeader()->setMinimumSectionSize(options.leastRowHeight);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setWordWrap(options.wordWrap);
    if (!options.gridTip.isEmpty()) m_grid->setToolTip(options.gridTip);
    switch (options.widths) {
    case MarcGridOptions::Widths::FitCaptions:
        for (int c = 0; c < 2; ++c) m_grid->setItemDelegateForColumn(c, new CaptionWrapDelegate(m_grid));
        m_grid->viewport()->installEventFilter(this);  // its resizing refits the columns
        break;
    case MarcGridOptions::Widths::ToContents:
        for (int c = 0; c < 2; ++c) m_grid->setColumnWidth(c, kFirstWidths[c]);
        break;
    case MarcGridOptions::Widths::Fixed:
        for (int c = 0; c < 2; ++c) m_grid->setColumnWidth(c, options.fixedWidths[c]);
        break;
    }

    // The add list is filtered so that leaving it clears and hides it.
    m_addList = new QListWidget(m_grid->viewport());
    m_addList->setObjectName(QStringLiteral("mrclst"));
    m_addList->hide();
    m_addList->installEventFilter(this);

    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) { click(row + 1, column); });
    connect(m_addList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(m_addList->row(item)); });
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) { popUp(at); });
    onScroll = [this] {
        if (!m_busy) commitEditors();
    };
    buildMenus();
}

// ---- drawing ---------------------------------------------------------------

void MarcFieldGrid::show() {
    // Hides both editors and drops the old spans, because the row count may change, then fills
    // three columns for every table row. A row with an empty tag shows three empty cells.
    try {
        m_text->hide();
        m_list->hide();
        m_grid->clearSpans();
        const int rows = m_table.rowCount();
        m_grid->setRowCount(rows);
        const QBrush face = m_host->palette().button();
        for (int i = 0; i < rows; ++i) {
            const marc::MarcRow& row = m_table.row(i);
            const bool blank = row.tag.isEmpty();
            const QString texts[3] = {blank ? QString() : editor::FieldCaption(row),
                                      blank ? QString() : editor::SubfieldCaption(row), blank ? QString() : row.data};
            for (int c = 0; c < 3; ++c) {
                QTableWidgetItem* item = gridItem(texts[c]);
                if (c < 2) item->setBackground(face);
                m_grid->setItem(i, c, item);
            }
        }
        // Column 0 merged over each field: the table's fields (two fields of
        // one tag kept apart), or runs of equal captions.
        const std::vector<int> ids = editor::FieldIds(m_table);
        // Two rows share a caption cell in one of two cases. With spanEqualCaptions, their
        // captions must be equal and not empty. Otherwise their field ids must be equal and not
        // negative. A negative id never joins its neighbour.
        const auto together = [&](int first, int k) {
            if (m_options.spanEqualCaptions) {
                const QString caption = m_grid->item(first, 0)->text();
                return !caption.isEmpty() && m_grid->item(k, 0)->text() == caption;
            }
            return ids[first] >= 0 && ids[k] == ids[first];
        };
        // For example, ids {0,0,1,-1,-1} span table rows 0 and 1, leave row 2 alone, and keep rows
        // 3 and 4 apart.
        for (int i = 0; i < rows;) {
            int k = i + 1;
            while (k < rows && together(i, k)) ++k;
            if (k - i > 1) m_grid->setSpan(i, 0, k - i, 1);
            i = k;
        }
        if (m_options.widths == MarcGridOptions::Widths::FitCaptions) {
            fitColumns();
        } else if (m_options.widths == MarcGridOptions::Widths::ToContents) {
            for (int c = 0; c < 2; ++c) {
                m_grid->resizeColumnToContents(c);
                // A caption wider than 2600/15 is cut off, and a short one keeps its first width.
                m_grid->setColumnWidth(c, std::clamp(m_grid->columnWidth(c), kFirstWidths[c], 2600 / 15));
            }
        }
        if (m_hooks.shown) m_hooks.shown();
        // The first cell becomes current only when rows exist.
        if (rows > 0) m_grid->setCurrentCell(0, 0);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// The label columns show their captions on one line (at least their first
// widths) as far as the grid has room beside the data column's least width;
// with less room they share it (each keeping its first width) and a caption
// wraps (fitRows). The data column fills the rest of the grid.
void MarcFieldGrid::fitColumns() {
    // With integer first widths 106 and 100 and a 500-pixel viewport, room is 500-160=340. Wants
    // of 200 and 150 total 350, which is more than 340. spare is 340-206=134, and the excesses
    // over the first widths are 94 and 50. first is 134*94/144=87, so the columns get 193 and 147,
    // which add up to 340. The product is taken in 64 bits.
    constexpr int dataLeast = 2400 / 15;
    const int want[2] = {std::max(kFirstWidths[0], captionWidth(m_grid, 0)),
                         std::max(kFirstWidths[1], captionWidth(m_grid, 1))};
    // room never goes below 0. When room cannot hold both first widths, spare is 0 and each label
    // column keeps its first width, leaving the data column narrower than dataLeast.
    const int room = std::max(0, m_grid->viewport()->width() - dataLeast);
    int given[2] = {want[0], want[1]};
    if (want[0] + want[1] > room) {
        // Each keeps its first width; what the room has beyond is shared by
        // what each caption needs beyond it.
        const int spare = std::max(0, room - kFirstWidths[0] - kFirstWidths[1]);
        const int over[2] = {want[0] - kFirstWidths[0], want[1] - kFirstWidths[1]};
        const int first = over[0] + over[1] > 0 ? int(qint64(spare) * over[0] / (over[0] + over[1])) : 0;
        given[0] = kFirstWidths[0] + first;
        given[1] = kFirstWidths[1] + spare - first;
    }
    m_grid->setColumnWidth(0, given[0]);
    m_grid->setColumnWidth(1, given[1]);
    fitRows();
}

// A caption wider than its column wraps: its row (for a field's caption over
// several rows, the field's last row) grows until it shows whole; no row is
// lower than the least row height.
void MarcFieldGrid::fitRows() {
    constexpr int leastHeight = 380 / 15;
    const QFontMetrics metrics(m_grid->font());
    // The text width is the column width less this margin on each side, and is at least 1.
    const int margin = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
    const auto need = [&](int row, int column) {
        const QTableWidgetItem* item = m_grid->item(row, column);
        if (!item || item->text().isEmpty()) return 0;
        const int width = std::max(1, m_grid->columnWidth(column) - 2 * margin);
        // (the text has margins beside it, none above or below; the grid line is the row's)
        return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, item->text()).height() +
               (m_grid->showGrid() ? 1 : 0);
    };
    const int rows = m_grid->rowCount();
    // First, each row gets the height its subfield caption in column 1 needs, and at least
    // leastHeight (25). Then each column-0 span compares the heights of its rows with what the
    // field caption needs and adds any shortfall to the span's last row. For example, rows of 25
    // and 25 under a caption needing 70 grow the last row to 45.
    for (int r = 0; r < rows; ++r) m_grid->setRowHeight(r, std::max(leastHeight, need(r, 1)));
    for (int r = 0; r < rows;) {
        // rowSpan is 1 for a cell without a span; max covers a reported 0.
        const int span = std::max(1, m_grid->rowSpan(r, 0));
        int height = 0;
        for (int k = r; k < r + span && k < rows; ++k) height += m_grid->rowHeight(k);
        const int last = std::min(rows, r + span) - 1;
        if (const int missing = need(r, 0) - height; missing > 0)
            m_grid->setRowHeight(last, m_grid->rowHeight(last) + missing);
        r += span;
    }
}

// currentRow is the 1-based grid row and currentTableRow the 0-based table row; with no current
// cell they give 0 and -1.
int MarcFieldGrid::currentRow() const { return m_grid->currentRow() + 1; }

int MarcFieldGrid::currentTableRow() const { return m_grid->currentRow(); }

bool MarcFieldGrid::canPickClass() const {
    // A picker with no readiness hook counts as ready.
    return m_hooks.classPicker && (!m_hooks.classPickerReady || m_hooks.classPickerReady());
}

void MarcFieldGrid::setCurrent(int gridRow, int column) { m_grid->setCurrentCell(gridRow - 1, column); }

// Writes the table first, then the data cell when it exists, keeping the two the same.
void MarcFieldGrid::store(int tableRow, const QString& text) {
    m_table.row(tableRow).data = text;
    if (QTableWidgetItem* item = m_grid->item(tableRow, 2)) item->setText(text);
}

void MarcFieldGrid::redrawData(const QList<int>& tableRows) {
    for (int r : tableRows)
        if (QTableWidgetItem* item = m_grid->item(r, 2)) item->setText(m_table.row(r).data);
}

// ---- cell editors ------------------------------------------------------------

void MarcFieldGrid::commitEditors() {
    if (listOpen()) commitList();
    if (textOpen()) commitText();
}

// Only the data column opens an editor; a click elsewhere just restores the grid tip. A locked
// hook or an out-of-range row returns before anything is committed. The open editor is committed
// first, so the previous row keeps its text. The editor is seeded from the cell and not the table,
// so a number the class picker left in the cell reopens there.
void MarcFieldGrid::click(int gridRow, int column) {
    try {
        if (column != 2) {
            if (!m_options.gridTip.isEmpty()) m_grid->setToolTip(m_options.gridTip);
            return;
        }
        if (m_hooks.locked && m_hooks.locked()) return;
        if (gridRow < 1 || gridRow > m_table.rowCount()) return;
        commitEditors();
        m_grid->setCurrentCell(gridRow - 1, 2);
        const marc::MarcRow& row = m_table.row(gridRow - 1);
        const QString text = m_grid->item(gridRow - 1, 2)->text();
        if (!row.subfieldValueList.isEmpty()) {
            QStringList values = editor::ValueListItems(row.subfieldValueList);
            if (m_options.sortValueLists) values.sort();
            openList(gridRow, values, text);
        } else {
            if (m_options.guardRows) {
                // With guardRows, tag 001 is read-only, and 690 $a gets a tip that Ctrl+F starts
                // the class picker.
                m_text->setReadOnly(row.tag == u"001");
                m_text->setToolTip(editor::IsSubfield(row, "690", "a")
                                       ? QStringLiteral("按组合键 Ctrl + F 启动计算机辅助分类程序！")
                                       : QString());
            }
            openText(gridRow, text);
        }
        if (!m_options.gridTip.isEmpty()) m_grid->setToolTip(text);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// m_busy blocks a second entry while hiding the editor causes a focus-out. The text is stored, and
// changed fires, only when the editor is open, its row is in range and the text differs from the
// table. The editor is always cleared and hidden, and m_busy is reset even after an exception,
// because the catch swallows it.
void MarcFieldGrid::commitList() {
    if (m_busy) return;
    m_busy = true;
    try {
        QString text = m_list->currentText();
        if (m_options.trimCommits) text = text.trimmed();
        const int r = m_listRow - 1;
        if (listOpen() && r >= 0 && r < m_table.rowCount() && text != m_table.row(r).data) {
            store(r, text);
            if (m_hooks.changed) m_hooks.changed();
        }
        m_list->clearEditText();
        m_list->hide();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    m_busy = false;
}

void MarcFieldGrid::commitText() {
    if (m_busy) return;
    m_busy = true;
    try {
        QString text = m_text->text();
        if (m_options.trimCommits) text = text.trimmed();
        const int r = m_textRow - 1;
        if (textOpen() && r >= 0 && r < m_table.rowCount() && text != m_table.row(r).data) {
            // When committing returns true the hook takes over the text and store is skipped;
            // changed still fires.
            if (!(m_hooks.committing && m_hooks.committing(r, text))) store(r, text);
            if (m_hooks.changed) m_hooks.changed();
        }
        m_text->clear();
        m_text->hide();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    m_busy = false;
}

// Commits the editor being left before click opens the next row.
void MarcFieldGrid::moveTo(int gridRow, bool fromList) {
    if (fromList) commitList();
    else commitText();
    click(gridRow, 2);
}

// Returns true to consume the key. Up moves up except on row 1. Enter first passes the text
// through the entered hook. Down and Enter move to the next row; on the last row they commit and
// move focus to the widget from below. When below gives no widget the key is still consumed.
bool MarcFieldGrid::textKey(QKeyEvent* key) {
    try {
        const int r = m_textRow - 1;
        if (r < 0 || r >= m_table.rowCount()) return false;
        const marc::MarcRow& row = m_table.row(r);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Up) {
            if (m_textRow > 1) moveTo(m_textRow - 1, false);
            return true;
        }
        if (key->key() == Qt::Key_Down || enter) {
            if (enter && m_hooks.entered) m_text->setText(m_hooks.entered(row, m_text->text()));
            if (m_textRow < m_table.rowCount()) {
                moveTo(m_textRow + 1, false);
            } else if (QWidget* next = m_hooks.below ? m_hooks.below() : nullptr) {
                commitText();
                next->setFocus();
            }
            return true;
        }
        if (m_options.ctrlFPicksClass && key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
            if (editor::IsSubfield(row, "690", "a") && canPickClass()) {
                // The chosen number waits in the cell; the editor opens on it again.
                const std::optional<QString> picked = m_hooks.classPicker(m_text->text());
                if (picked) m_grid->item(r, 2)->setText(*picked);
                const int gridRow = m_textRow;
                m_text->hide();
                click(gridRow, 2);
            }
            return true;
        }
        const QString t = key->text();
        // Keys without text, Backspace and Ctrl combinations pass through. The typed hook can
        // refuse a key, which is consumed, or replace it, in which case its text is inserted
        // instead; returning the same text lets the key through.
        if (t.isEmpty() || key->key() == Qt::Key_Backspace || (key->modifiers() & Qt::ControlModifier)) return false;
        if (m_hooks.typed) {
            const std::optional<QString> put = m_hooks.typed(row, t);
            if (!put) return true;  // refused
            if (*put != t) {
                m_text->insert(*put);
                return true;
            }
        }
    } catch (const std::exception& e) {
        // A failure while handling a key is shown and the key is consumed.
        ui::showFailure(e);
        return true;
    }
    return false;
}

bool MarcFieldGrid::listKey(QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Alt+Up is left to the combo unless altUpMovesList is set. Enter moves down and is consumed,
    // even on the last row. Down is not handled, so the combo steps through its items.
    if (key->key() == Qt::Key_Up && (m_options.altUpMovesList || !(key->modifiers() & Qt::AltModifier))) {
        if (m_listRow > 1) moveTo(m_listRow - 1, true);
        return true;
    }
    if (enter) {
        if (m_listRow < m_table.rowCount()) moveTo(m_listRow + 1, true);
        return true;
    }
    return false;
}

// Viewport resizes arrive only when FitCaptions installed this filter. Focus loss is ignored
// during a commit and for popups. Otherwise the text editor commits; the list commits only with
// listCommitsOnLeaving and when the combo has lost focus; and the add list is cleared and hidden.
// Key presses are routed to textKey or listKey.
bool MarcFieldGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::Resize) fitColumns();
        return false;
    }
    // A combo box that is typed into passes its events through its line edit.
    if (watched == m_list->lineEdit()) watched = m_list;
    if (event->type() == QEvent::FocusOut && !m_busy) {
        // Opening a combo's list, or a menu, is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
        if (watched == m_text && textOpen()) {
            commitText();
        } else if (watched == m_list && m_options.listCommitsOnLeaving && listOpen() && !m_list->hasFocus()) {
            commitList();
        } else if (watched == m_addList && !m_addList->hasFocus()) {
            m_addList->clear();
            m_addList->hide();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_text) return textKey(key);
    if (watched == m_list) return listKey(key);
    return false;
}

}  // namespace folium::catforms
