// The MARC editor's field grid: drawing the field table, the cell editors
// over the data column, and the commands of the grid's pop-up menus.

#include "frm_mrcedit.h"

#include "cbs_tj.h"
#include "mrcedit_dialogs.h"
#include "common/widgets/notices.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/editor/value_list.h"
#include "common/isbn/isbn.h"
#include "cataloguing/routines/price.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/marc_error.h"
#include "cataloguing/marc/record_check.h"
#include "common/platform/clock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace folium::catforms {

namespace {

QTableWidgetItem* fixedItem(const QString& text) {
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

bool isRow(const marc::MarcRow& row, const char* tag, const char* code) {
    return row.tag == QLatin1String(tag) && row.code == QLatin1String(code);
}

}  // namespace

void frm_MrcEdit::buildMarcGrid() {
    MrcGrd = new QTableWidget(this);
    MrcGrd->setObjectName(QStringLiteral("MrcGrd"));
    MrcGrd->setGeometry(QRect(0, 0, 6735 / 15, 7575 / 15));
    MrcGrd->setColumnCount(3);
    MrcGrd->verticalHeader()->hide();
    MrcGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MrcGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    MrcGrd->setContextMenuPolicy(Qt::CustomContextMenu);
    MrcGrd->setWordWrap(false);
    for (int c = 0; c < 2; ++c) MrcGrd->setItemDelegateForColumn(c, new CaptionWrapDelegate(MrcGrd));

    Vtxt = new QLineEdit(MrcGrd->viewport());
    Vtxt->setObjectName(QStringLiteral("Vtxt"));
    Vtxt->hide();
    Vtxt->installEventFilter(this);
    Vlst = new QComboBox(MrcGrd->viewport());
    Vlst->setObjectName(QStringLiteral("Vlst"));
    Vlst->setEditable(true);
    Vlst->hide();
    Vlst->installEventFilter(this);
    Vlst->lineEdit()->installEventFilter(this);
    mrclst = new QListWidget(MrcGrd->viewport());
    mrclst->setObjectName(QStringLiteral("mrclst"));
    mrclst->hide();
    mrclst->installEventFilter(this);
    MrcGrd->viewport()->installEventFilter(this);  // its resizing refits the columns

    connect(MrcGrd, &QTableWidget::cellClicked, this, [this](int row, int column) { MrcGrd_Click(row + 1, column); });
    connect(Vlst, &QComboBox::activated, this, [this](int index) { Vlst_Choose(index); });
    connect(mrclst, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { mrclst_Click(mrclst->row(item)); });
    connect(MrcGrd->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_busy && (Vtxt->isVisibleTo(this) || Vlst->isVisibleTo(this))) commitMarcEditors();
    });
    connect(MrcGrd, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = MrcGrd->indexAt(at);
        if (!index.isValid()) return;
        MrcGrd->setCurrentCell(index.row(), index.column());
        if (mrclst->isVisibleTo(this)) {
            mrclst->clear();
            mrclst->hide();
        }
        const QPoint global = MrcGrd->viewport()->mapToGlobal(at);
        const marc::MarcRow& row = m_table.row(index.row());
        if (index.column() == 0) {
            istfld->popup(global);
        } else if (index.column() == 1) {
            fzfl->setEnabled(isRow(row, "690", "a") && bool(marcEditorDialogs().classPicker));
            scpy->setEnabled(row.code == u"A");
            istsub->popup(global);
        }
    });
}

void frm_MrcEdit::buildMenus() {
    istfld = new QMenu(this);
    istfld->setObjectName(QStringLiteral("istfld"));
    auto action = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
                         void (frm_MrcEdit::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            MrcGrd->addAction(a);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ist = action(istfld, "ist", "插入字段", {}, &frm_MrcEdit::ist_Click);
    zjf = action(istfld, "zjf", "追加字段", {}, &frm_MrcEdit::zjf_Click);
    delfld = action(istfld, "delfld", "删除字段", {}, &frm_MrcEdit::delfld_Click);
    istfld->addSeparator();
    insflag = action(istfld, "insflag", "编辑字段标识符", QKeySequence(Qt::CTRL | Qt::Key_I), &frm_MrcEdit::insflag_Click);
    EditHead = action(istfld, "EditHead", "编辑头标数据", QKeySequence(Qt::CTRL | Qt::Key_H), &frm_MrcEdit::EditHead_Click);
    istfld->addSeparator();
    MarcJY = action(istfld, "MarcJY", "Marc数据校验", QKeySequence(Qt::CTRL | Qt::Key_J), &frm_MrcEdit::MarcJY_Click);
    ViewMarc = action(istfld, "ViewMarc", "查看Marc数据", {}, &frm_MrcEdit::ViewMarc_Click);
    istsub = new QMenu(this);
    istsub->setObjectName(QStringLiteral("istsub"));
    instsub = action(istsub, "instsub", "插入子字段", {}, &frm_MrcEdit::instsub_Click);
    zjzzd = action(istsub, "zjzzd", "追加子字段", {}, &frm_MrcEdit::zjzzd_Click);
    delsub = action(istsub, "delsub", "删除子字段", {}, &frm_MrcEdit::delsub_Click);
    istsub->addSeparator();
    fzfl = action(istsub, "fzfl", "辅助分类", {}, &frm_MrcEdit::fzfl_Click);
    scpy = action(istsub, "scpy", "生成拼音", {}, &frm_MrcEdit::scpy_Click);
    insflag->setEnabled(bool(marcEditorDialogs().indicators));
    EditHead->setEnabled(bool(marcEditorDialogs().leader));
}

// ---- drawing ---------------------------------------------------------------

void frm_MrcEdit::ShowMarcGrid() {
    try {
        Vtxt->hide();
        Vlst->hide();
        MrcGrd->clearSpans();
        MrcGrd->setRowCount(m_table.rowCount());
        for (int i = 0; i < m_table.rowCount(); ++i) writeGridRow(i);
        // Column 0 merged over each field (fields of one tag kept apart).
        const std::vector<int> ids = editor::FieldIds(m_table);
        for (int i = 0; i < m_table.rowCount();) {
            int k = i + 1;
            while (k < m_table.rowCount() && ids[i] >= 0 && ids[k] == ids[i]) ++k;
            if (k - i > 1) MrcGrd->setSpan(i, 0, k - i, 1);
            i = k;
        }
        InitMarcGrid();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::writeGridRow(int i) {
    const marc::MarcRow& row = m_table.row(i);
    const bool blank = row.tag.isEmpty();
    MrcGrd->setItem(i, 0, fixedItem(blank ? QString() : editor::FieldCaption(row)));
    MrcGrd->setItem(i, 1, fixedItem(blank ? QString() : editor::SubfieldCaption(row)));
    MrcGrd->setItem(i, 2, fixedItem(blank ? QString() : row.data));
}

void frm_MrcEdit::InitMarcGrid() {
    MrcGrd->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("子字段"), QStringLiteral("数据")});
    MrcGrd->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    MrcGrd->verticalHeader()->setDefaultSectionSize(380 / 15);
    FitMarcColumns();
    const QBrush face = palette().button();
    for (int r = 0; r < MrcGrd->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem* item = MrcGrd->item(r, c)) item->setBackground(face);
    m_shadedRow = m_table.LastRow();
    BibGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
    TsGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
    if (MrcGrd->rowCount() > 0) MrcGrd->setCurrentCell(0, 0);
}

// The label columns show their captions on one line (at least their first
// widths) as far as the grid has room beside the data column's least width;
// with less room they share it (each keeping its first width) and a caption
// wraps (FitMarcRows). The data column fills the rest of the grid.
void frm_MrcEdit::FitMarcColumns() {
    constexpr int firstWidths[2] = {1600 / 15, 1500 / 15};
    constexpr int dataLeast = 2400 / 15;
    MrcGrd->horizontalHeader()->setStretchLastSection(true);
    const int want[2] = {std::max(firstWidths[0], captionWidth(MrcGrd, 0)),
                         std::max(firstWidths[1], captionWidth(MrcGrd, 1))};
    const int room = std::max(0, MrcGrd->viewport()->width() - dataLeast);
    int given[2] = {want[0], want[1]};
    if (want[0] + want[1] > room) {
        // Each keeps its first width; what the room has beyond is shared by
        // what each caption needs beyond it.
        const int spare = std::max(0, room - firstWidths[0] - firstWidths[1]);
        const int over[2] = {want[0] - firstWidths[0], want[1] - firstWidths[1]};
        const int first = over[0] + over[1] > 0 ? int(qint64(spare) * over[0] / (over[0] + over[1])) : 0;
        given[0] = firstWidths[0] + first;
        given[1] = firstWidths[1] + spare - first;
    }
    MrcGrd->setColumnWidth(0, given[0]);
    MrcGrd->setColumnWidth(1, given[1]);
    FitMarcRows();
}

// A caption wider than its column wraps: its row (for a field's caption over
// several rows, the field's last row) grows until it shows whole; no row is
// lower than the least row height.
void frm_MrcEdit::FitMarcRows() {
    constexpr int leastHeight = 380 / 15;
    const QFontMetrics metrics(MrcGrd->font());
    const int margin = MrcGrd->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, MrcGrd) + 1;
    const auto need = [&](int row, int column) {
        const QTableWidgetItem* item = MrcGrd->item(row, column);
        if (!item || item->text().isEmpty()) return 0;
        const int width = std::max(1, MrcGrd->columnWidth(column) - 2 * margin);
        // (the text has margins beside it, none above or below; the grid line is the row's)
        return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, item->text()).height() +
               (MrcGrd->showGrid() ? 1 : 0);
    };
    const int rows = MrcGrd->rowCount();
    for (int r = 0; r < rows; ++r) MrcGrd->setRowHeight(r, std::max(leastHeight, need(r, 1)));
    for (int r = 0; r < rows;) {
        const int span = std::max(1, MrcGrd->rowSpan(r, 0));
        int height = 0;
        for (int k = r; k < r + span && k < rows; ++k) height += MrcGrd->rowHeight(k);
        const int last = std::min(rows, r + span) - 1;
        if (const int missing = need(r, 0) - height; missing > 0)
            MrcGrd->setRowHeight(last, MrcGrd->rowHeight(last) + missing);
        r += span;
    }
}

int frm_MrcEdit::marcGridRow() const {
    return MrcGrd->currentRow() + 1;
}

void frm_MrcEdit::setMarcCell(int gridRow, int column) {
    MrcGrd->setCurrentCell(gridRow - 1, column);
}

// ---- cell editors ------------------------------------------------------------

void frm_MrcEdit::commitMarcEditors() {
    if (Vlst->isVisibleTo(this)) Vlst_LostFocus();
    if (Vtxt->isVisibleTo(this)) Vtxt_LostFocus();
}

void frm_MrcEdit::MrcGrd_Click(int gridRow, int column) {
    try {
        if (column != 2 || MarcGridLocked) return;
        if (gridRow < 1 || gridRow > m_table.rowCount()) return;
        commitMarcEditors();
        MrcGrd->setCurrentCell(gridRow - 1, 2);
        const marc::MarcRow& row = m_table.row(gridRow - 1);
        const QRect cell = MrcGrd->visualItemRect(MrcGrd->item(gridRow - 1, 2));
        const QRect at(cell.left() + 50 / 15, cell.top(), cell.width(), cell.height());
        const QString text = MrcGrd->item(gridRow - 1, 2)->text();
        if (!row.subfieldValueList.isEmpty()) {
            Vlst->clear();
            Vlst->addItems(editor::ValueListItems(row.subfieldValueList));
            Vlst->setGeometry(at);
            m_vlstRow = gridRow;
            Vlst->setEditText(text);
            Vlst->show();
            Vlst->setFocus();
            return;
        }
        Vtxt->setGeometry(at);
        Vtxt->setReadOnly(row.tag == u"001");
        Vtxt->setToolTip(isRow(row, "690", "a") ? QStringLiteral("按组合键 Ctrl + F 启动计算机辅助分类程序！") : QString());
        m_vtxtRow = gridRow;
        Vtxt->setText(text);
        Vtxt->selectAll();
        Vtxt->show();
        Vtxt->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::Vlst_Choose(int index) {
    if (index < 0) return;
    Vlst->setEditText(editor::ValueListChoice(Vlst->itemText(index)));
}

void frm_MrcEdit::Vlst_LostFocus() {
    if (m_busy) return;
    m_busy = true;
    try {
        const QString text = Vlst->currentText().trimmed();
        const int r = m_vlstRow - 1;
        if (Vlst->isVisibleTo(this) && r >= 0 && r < m_table.rowCount()) {
            m_table.row(r).data = text;
            MrcGrd->item(r, 2)->setText(text);
        }
        Vlst->clearEditText();
        Vlst->hide();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    m_busy = false;
}

void frm_MrcEdit::Vtxt_LostFocus() {
    if (m_busy) return;
    m_busy = true;
    try {
        QString text = Vtxt->text().trimmed();
        const int r = m_vtxtRow - 1;
        if (Vtxt->isVisibleTo(this) && r >= 0 && r < m_table.rowCount() && text != m_table.row(r).data) {
            bool committed = false;
            if (isRow(m_table.row(r), "010", "a") && !text.isEmpty()) GetPublishAndOpen(r, text, &committed);
            if (!committed) {
                m_table.row(r).data = text;
                MrcGrd->item(r, 2)->setText(text);
            }
        }
        Vtxt->clear();
        Vtxt->hide();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
    m_busy = false;
}

// The 010$a commit: the ISBN hyphenated, checked, and the publisher and
// place of its prefix filled in; an unknown prefix opens the publisher form.
void frm_MrcEdit::GetPublishAndOpen(int r, const QString& typed, bool* committed) {
    QString text = typed;
    const auto converted = isbn::CVT_ISBN(m_db, text);
    if (converted.notice) ui::showNotice(*converted.notice);
    text = converted.value;
    Vtxt->setText(text);
    QString checked = text;
    if (!editor::isbn_check(checked)) {
        ui::dialogs().info(QString::fromUtf8(editor::kIsbnWrong));
        m_table.row(r).data = text;
        MrcGrd->item(r, 2)->setText(text);
        *committed = true;
        return;
    }
    QString prefix;
    try {
        const QString wanted = editor::PublisherPrefix(checked);
        const auto found = editor::FindPublisher(m_db, wanted);
        if (found) {
            for (int row : editor::ApplyPublisher(m_table, *found)) MrcGrd->item(row, 2)->setText(m_table.row(row).data);
        } else {
            ui::dialogs().info(QString::fromUtf8(editor::kPublisherUnknown));
            prefix = wanted;
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Get Publish Error:") + folium::describe(e));
    }
    m_table.row(r).data = text;
    MrcGrd->item(r, 2)->setText(text);
    *committed = true;
    if (prefix.isEmpty()) return;
    Vtxt->clear();
    Vtxt->hide();
    m_session.publisherMode = QString::fromLatin1(cat::kPublisherAdd);
    if (openPublisherForm) {
        openPublisherForm(prefix);
    } else {
        cbs_tj form(m_session, std::nullopt, this);
        form.setBoxText(0, prefix);
        form.exec();
    }
    MrcGrd->setCurrentCell(r, 2);
}

bool frm_MrcEdit::vtxtKey(QKeyEvent* key) {
    try {
        const int r = m_vtxtRow - 1;
        if (r < 0 || r >= m_table.rowCount()) return false;
        const marc::MarcRow& row = m_table.row(r);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto moveDown = [this] {
            const int next = m_vtxtRow + 1;
            if (next <= m_table.rowCount()) {
                Vtxt_LostFocus();
                MrcGrd_Click(next, 2);
            } else if (FraBook->isEnabled()) {
                Vtxt_LostFocus();
                Txtjc->setFocus();
            }
        };
        if (key->key() == Qt::Key_Up) {
            if (m_vtxtRow > 1) {
                const int above = m_vtxtRow - 1;
                Vtxt_LostFocus();
                MrcGrd_Click(above, 2);
            }
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            moveDown();
            return true;
        }
        if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
            if (isRow(row, "690", "a") && marcEditorDialogs().classPicker) {
                m_session.classNo = Vtxt->text();
                if (auto picked = marcEditorDialogs().classPicker(this, m_session.classNo)) m_session.classNo = *picked;
                MrcGrd->item(r, 2)->setText(m_session.classNo);
                const int gridRow = m_vtxtRow;
                Vtxt->hide();
                MrcGrd_Click(gridRow, 2);
            }
            return true;
        }
        if (enter) {
            if (isRow(row, "010", "d")) {
                const auto price = cat::CalcPrice(Vtxt->text());
                if (price.notice) ui::showNotice(*price.notice);
                Vtxt->setText(price.value.toString());
            }
            moveDown();
            return true;
        }
        const QString t = key->text();
        if (t.isEmpty() || key->key() == Qt::Key_Backspace || (key->modifiers() & Qt::ControlModifier)) return false;
        if (isRow(row, "010", "d")) {
            const QChar c = t.at(0);
            return !(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('/'));
        }
        if ((isRow(row, "690", "a") || isRow(row, "010", "a")) && t != t.toUpper()) {
            Vtxt->insert(t.toUpper());
            return true;
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
        return true;
    }
    return false;
}

bool frm_MrcEdit::vlstKey(QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_Up && !(key->modifiers() & Qt::AltModifier)) {
        if (m_vlstRow > 1) {
            const int above = m_vlstRow - 1;
            Vlst_LostFocus();
            MrcGrd_Click(above, 2);
        }
        return true;
    }
    if (enter) {
        if (m_vlstRow < m_table.rowCount()) {
            const int below = m_vlstRow + 1;
            Vlst_LostFocus();
            MrcGrd_Click(below, 2);
        }
        return true;
    }
    return false;
}

// ---- pop-up menu commands ------------------------------------------------------

// The field menu adds fields and the subfield menu subfields, whichever
// column is current when the command runs; the list opens on the field or
// subfield column of the current row.
void frm_MrcEdit::ist_Click() { ListAddable(true, AddColumn::Field); }
void frm_MrcEdit::zjf_Click() { ListAddable(false, AddColumn::Field); }
void frm_MrcEdit::instsub_Click() { ListAddable(true, AddColumn::Subfield); }
void frm_MrcEdit::zjzzd_Click() { ListAddable(false, AddColumn::Subfield); }

void frm_MrcEdit::ListAddable(bool insertMode) {
    ListAddable(insertMode, MrcGrd->currentColumn() == 0 ? AddColumn::Field : AddColumn::Subfield);
}

void frm_MrcEdit::ListAddable(bool insertMode, AddColumn column) {
    try {
        commitMarcEditors();
        if (m_table.rowCount() == 0) return;
        m_insertMode = insertMode;
        m_addFieldColumn = column == AddColumn::Field;
        const int r = std::clamp(marcGridRow() - 1, 0, m_table.rowCount() - 1);
        if (MrcGrd->currentRow() != r) MrcGrd->setCurrentCell(r, m_addFieldColumn ? 0 : 1);
        m_candidates = marc::ListAddableFields(m_table, r, m_addFieldColumn, m_defs, *m_prompts);
        mrclst->clear();
        if (m_candidates.empty()) {
            mrclst->hide();
            return;
        }
        for (const marc::Candidate& c : m_candidates) mrclst->addItem(c.text());
        const QRect cell = MrcGrd->visualRect(MrcGrd->model()->index(r, m_addFieldColumn ? 0 : 1));
        const int top = insertMode ? cell.top() : cell.bottom();
        mrclst->setGeometry(cell.left(), top, 3600 / 15, 2400 / 15);
        mrclst->show();
        mrclst->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::mrclst_Click(int index) {
    try {
        if (index < 0 || index >= int(m_candidates.size())) return;
        int position = marcGridRow();
        const marc::Candidate chosen = m_candidates[index];
        mrclst->clear();
        mrclst->hide();
        m_candidates.clear();
        editor::InsertFieldRow(m_table, position, m_addFieldColumn, m_insertMode, chosen.text(), chosen.valueList, {});
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::delfld_Click() {
    try {
        commitMarcEditors();
        const int r = marcGridRow() - 1;
        if (r < 0) return;
        editor::DeleteFieldRows(m_table, r);
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_MrcEdit::delsub_Click() {
    try {
        commitMarcEditors();
        const int r = marcGridRow() - 1;
        if (r < 0) return;
        editor::DeleteSubfieldRow(m_table, r);
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_MrcEdit::insflag_Click() {
    try {
        const int r = marcGridRow() - 1;
        if (r < 0 || !marcEditorDialogs().indicators) return;
        const marc::MarcRow& row = m_table.row(r);
        if (row.tag.isEmpty() || row.tag == u"001" || row.tag == u"005") return;
        const auto chosen =
            marcEditorDialogs().indicators(this, row.tag + QLatin1Char(' ') + row.fieldName, row.indicators);
        if (!chosen) return;
        const auto [first, last] = editor::SetFieldIndicators(m_table, r, *chosen);
        for (int i = first; i <= last; ++i) MrcGrd->item(i, 0)->setText(editor::FieldCaption(m_table.row(i)));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::fzfl_Click() {
    try {
        const int r = marcGridRow() - 1;
        if (r < 0 || !marcEditorDialogs().classPicker) return;
        m_session.classNo = m_table.row(r).data;
        if (auto picked = marcEditorDialogs().classPicker(this, m_session.classNo)) m_session.classNo = *picked;
        m_table.row(r).data = m_session.classNo;
        MrcGrd->item(r, 2)->setText(m_session.classNo);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

QString frm_MrcEdit::MakePingYin(int tableRow) {
    try {
        const auto [first, last] = editor::FieldRange(m_table, tableRow);
        QString source;
        bool found = false;
        for (int i = tableRow - 1; i >= first; --i)
            if (m_table.row(i).code == u"a") {
                source = m_table.row(i).data;
                found = true;
                break;
            }
        if (!found) return {};
        QString out;
        for (QChar c : source) {
            if (c.unicode() < 0x80) {
                out += c;
                continue;
            }
            const QVariant py = m_db.scalar(QStringLiteral("select py from zzhm where hz=?"), {QString(c)});
            const QString pinyin = py.isValid() && !py.isNull() ? py.toString().trimmed() : QString();
            if (py.isValid() && !py.isNull())
                out += QLatin1Char(' ') + pinyin.left(1).toUpper() + pinyin.mid(1);
            else
                out += c;
        }
        return out.trimmed();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Make PingYin Error:") + folium::describe(e));
        return {};
    }
}

void frm_MrcEdit::scpy_Click() {
    const int r = marcGridRow() - 1;
    if (r < 0 || r >= m_table.rowCount()) return;
    const QString pinyin = MakePingYin(r);
    m_table.row(r).data = pinyin;
    MrcGrd->item(r, 2)->setText(pinyin);
}

void frm_MrcEdit::MarcJY_Click() {
    try {
        commitMarcEditors();
        marc::CheckMarc(m_table, platform::clock().now(), *m_prompts);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::ViewMarc_Click() {
    try {
        commitMarcEditors();
        QString text;
        try {
            text = m_table.MakeMarcRecord(m_leader);
        } catch (const marc::MarcError& e) {
            ui::dialogs().info(e.message());
        }
        if (text.isEmpty()) {
            ui::dialogs().info(QStringLiteral("Invalid Marc Data! "));
            return;
        }
        const QString error = marc::LoadMarcRecord(m_table, m_leader, text, m_defs, *m_prompts);
        if (!error.isEmpty()) {
            ui::dialogs().info(QStringLiteral("Display Marc Error: ") + error);
            return;
        }
        ShowMarcGrid();
        if (marcEditorDialogs().viewRecord) marcEditorDialogs().viewRecord(this, text);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_MrcEdit::EditHead_Click() {
    try {
        if (m_leader[marc::Leader::RecordLength].isEmpty() || m_leader[marc::Leader::RecordLength] == u"00000")
            m_table.MakeContent(m_leader);
        if (marcEditorDialogs().leader) marcEditorDialogs().leader(this, m_leader);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

}  // namespace folium::catforms
