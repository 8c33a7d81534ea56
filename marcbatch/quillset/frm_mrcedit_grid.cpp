// frm_MrcEdit: the MARC field grid, its cell editors and pop-up menus, and
// saving the edited record back into its hit row.

#include "frm_mrcedit.h"

#include "marcbatch/online/hit_defaults.h"
#include "marcbatch/pool/marc_to_row.h"

#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/editor/value_list.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/forms/frm_mrchead.h"
#include "cataloguing/forms/frm_recflg.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/marc_error.h"
#include "cataloguing/marc/record_check.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/isbn/isbn.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/notices.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>

namespace folium::quillset {

namespace {

QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

bool isRow(const marc::MarcRow& row, const char* tag, const char* code) {
    return row.tag == QLatin1String(tag) && row.code == QLatin1String(code);
}

}  // namespace

void frm_MrcEdit::buildMarcGrid() {
    MrcGrd = new QTableWidget(this);
    MrcGrd->setObjectName(QStringLiteral("MrcGrd"));
    MrcGrd->setGeometry(QRect(0, 0, 6735 / 15, 7560 / 15));
    MrcGrd->setColumnCount(3);
    MrcGrd->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("子字段"), QStringLiteral("数据")});
    MrcGrd->verticalHeader()->hide();
    MrcGrd->verticalHeader()->setDefaultSectionSize(380 / 15);
    MrcGrd->setColumnWidth(0, 1600 / 15);
    MrcGrd->setColumnWidth(1, 1500 / 15);
    MrcGrd->horizontalHeader()->setStretchLastSection(true);
    MrcGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MrcGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    MrcGrd->setContextMenuPolicy(Qt::CustomContextMenu);
    MrcGrd->setWordWrap(false);

    Vtxt = new QLineEdit(MrcGrd->viewport());
    Vtxt->setObjectName(QStringLiteral("Vtxt"));
    Vtxt->setStyleSheet(QStringLiteral("QLineEdit { background: #C0E0FF; color: #0000FF; }"));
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

    connect(MrcGrd, &QTableWidget::cellClicked, this, [this](int row, int column) { MrcGrd_Click(row + 1, column); });
    connect(Vlst, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) Vlst->setEditText(editor::ValueListChoice(Vlst->itemText(index)));
    });
    connect(mrclst, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { mrclst_Click(mrclst->row(item)); });
    connect(MrcGrd->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_busy && (Vtxt->isVisibleTo(this) || Vlst->isVisibleTo(this))) commitMarcEditors();
    });
    connect(MrcGrd, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = MrcGrd->indexAt(at);
        if (!index.isValid() || browsing) return;
        MrcGrd->setCurrentCell(index.row(), index.column());
        const QPoint global = MrcGrd->viewport()->mapToGlobal(at);
        const marc::MarcRow& row = m_table.row(index.row());
        if (index.column() == 0) {
            istfld->popup(global);
        } else if (index.column() == 1) {
            fzfl->setEnabled(isRow(row, "690", "a"));
            scpy->setEnabled(row.code == u"A");
            istsub->popup(global);
        }
    });
}

void frm_MrcEdit::buildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
                         auto slot) {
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
    istfld = new QMenu(this);
    istfld->setObjectName(QStringLiteral("istfld"));
    ist = action(istfld, "ist", "插入字段", {}, [this] { ListAddable(true, true); });
    zjf = action(istfld, "zjf", "追加字段", {}, [this] { ListAddable(false, true); });
    istfld->addSeparator();
    delfld = action(istfld, "delfld", "删除字段", {}, [this] { delfld_Click(); });
    istfld->addSeparator();
    insflag = action(istfld, "insflag", "编辑字段标识符", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { insflag_Click(); });
    istfld->addSeparator();
    EditHead = action(istfld, "EditHead", "编辑头标数据", QKeySequence(Qt::CTRL | Qt::Key_H), [this] { EditHead_Click(); });
    istfld->addSeparator();
    MarcJY = action(istfld, "MarcJY", "Marc数据校验", QKeySequence(Qt::CTRL | Qt::Key_J), [this] { MarcJY_Click(); });
    istfld->addSeparator();
    ViewMarc = action(istfld, "ViewMarc", "查看Marc数据", {}, [this] { ViewMarc_Click(); });
    istsub = new QMenu(this);
    istsub->setObjectName(QStringLiteral("istsub"));
    instsub = action(istsub, "instsub", "插入子字段", {}, [this] { ListAddable(true, false); });
    zjzzd = action(istsub, "zjzzd", "追加子字段", {}, [this] { ListAddable(false, false); });
    istsub->addSeparator();
    delsub = action(istsub, "delsub", "删除子字段", {}, [this] { delsub_Click(); });
    istsub->addSeparator();
    fzfl = action(istsub, "fzfl", "辅助分类", {}, [this] { fzfl_Click(); });
    istsub->addSeparator();
    scpy = action(istsub, "scpy", "生成拼音", {}, [this] { scpy_Click(); });
    fzfl->setEnabled(false);
    scpy->setEnabled(false);
}

// ---- drawing -------------------------------------------------------------------

void frm_MrcEdit::ShowMarcGrid() {
    try {
        Vtxt->hide();
        Vlst->hide();
        MrcGrd->clearSpans();
        MrcGrd->setRowCount(m_table.rowCount());
        for (int i = 0; i < m_table.rowCount(); ++i) writeGridRow(i);
        const std::vector<int> ids = editor::FieldIds(m_table);
        for (int i = 0; i < m_table.rowCount();) {
            int k = i + 1;
            while (k < m_table.rowCount() && ids[i] >= 0 && ids[k] == ids[i]) ++k;
            if (k - i > 1) MrcGrd->setSpan(i, 0, k - i, 1);
            i = k;
        }
        // The label columns as wide as their captions, within bounds.
        for (int c = 0; c < 2; ++c) {
            MrcGrd->resizeColumnToContents(c);
            MrcGrd->setColumnWidth(c, std::clamp(MrcGrd->columnWidth(c), (c == 0 ? 1600 : 1500) / 15, 2600 / 15));
        }
        const QBrush face = palette().button();
        for (int r = 0; r < MrcGrd->rowCount(); ++r)
            for (int c = 0; c < 2; ++c) MrcGrd->item(r, c)->setBackground(face);
        if (MrcGrd->rowCount() > 0) MrcGrd->setCurrentCell(0, 0);
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::writeGridRow(int i) {
    const marc::MarcRow& row = m_table.row(i);
    const bool blank = row.tag.isEmpty();
    MrcGrd->setItem(i, 0, fixedItem(blank ? QString() : editor::FieldCaption(row)));
    MrcGrd->setItem(i, 1, fixedItem(blank ? QString() : editor::SubfieldCaption(row)));
    MrcGrd->setItem(i, 2, fixedItem(blank ? QString() : row.data));
}

int frm_MrcEdit::marcGridRow() const { return MrcGrd->currentRow() + 1; }

void frm_MrcEdit::setMarcCell(int gridRow, int column) { MrcGrd->setCurrentCell(gridRow - 1, column); }

// ---- cell editors --------------------------------------------------------------

void frm_MrcEdit::commitMarcEditors() {
    if (Vlst->isVisibleTo(this)) Vlst_LostFocus();
    if (Vtxt->isVisibleTo(this)) Vtxt_LostFocus();
}

void frm_MrcEdit::MrcGrd_Click(int gridRow, int column) {
    try {
        if (column != 2 || browsing) return;
        if (gridRow < 1 || gridRow > m_table.rowCount()) return;
        commitMarcEditors();
        MrcGrd->setCurrentCell(gridRow - 1, 2);
        const marc::MarcRow& row = m_table.row(gridRow - 1);
        const QRect at = MrcGrd->visualItemRect(MrcGrd->item(gridRow - 1, 2));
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
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::storeCell(int r, const QString& text) {
    m_table.row(r).data = text;
    MrcGrd->item(r, 2)->setText(text);
}

void frm_MrcEdit::Vlst_LostFocus() {
    if (m_busy) return;
    m_busy = true;
    try {
        const int r = m_vlstRow - 1;
        if (Vlst->isVisibleTo(this) && r >= 0 && r < m_table.rowCount()) storeCell(r, Vlst->currentText().trimmed());
        Vlst->clearEditText();
        Vlst->hide();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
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
            if (isRow(m_table.row(r), "010", "a") && !text.isEmpty()) isbnLeft(text);
            storeCell(r, text);  // an ISBN found wrong is stored as typed too
        }
        Vtxt->clear();
        Vtxt->hide();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
    m_busy = false;
}

// Leaving 010$a: a 13-digit ISBN hyphenated, the ISBN checked, and the
// publisher and place of a known prefix put into 210$c and 210$a.
void frm_MrcEdit::isbnLeft(QString& text) {
    const auto converted = isbn::CVT_ISBN(m_db, text);
    if (converted.notice) ui::showNotice(*converted.notice);
    text = converted.value;
    QString checked = text;
    if (!editor::isbn_check(checked)) {
        ui::dialogs().info(QString::fromUtf8(editor::kIsbnWrong));
        return;
    }
    try {
        const auto found = editor::FindPublisher(m_db, editor::PublisherPrefix(checked));
        if (!found) {
            ui::dialogs().info(QString::fromUtf8(editor::kPublisherUnknown));
            return;
        }
        for (int row : editor::ApplyPublisher(m_table, *found)) MrcGrd->item(row, 2)->setText(m_table.row(row).data);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Get Publish Error:") + folium::describe(e));
    }
}

void frm_MrcEdit::moveEditor(int gridRow) {
    Vtxt_LostFocus();
    MrcGrd->setCurrentCell(gridRow - 1, 2);
    MrcGrd_Click(gridRow, 2);
}

bool frm_MrcEdit::vtxtKey(QKeyEvent* key) {
    try {
        const int r = m_vtxtRow - 1;
        if (r < 0 || r >= m_table.rowCount()) return false;
        const marc::MarcRow& row = m_table.row(r);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Up) {
            if (m_vtxtRow > 1) moveEditor(m_vtxtRow - 1);
            return true;
        }
        if (key->key() == Qt::Key_Down || enter) {
            if (m_vtxtRow < m_table.rowCount()) moveEditor(m_vtxtRow + 1);
            return true;
        }
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            if (isRow(row, "690", "a")) {
                cat::CatalogueSession session;
                session.classNo = Vtxt->text();
                catforms::frm_fzfl picker(session, m_db, this);
                picker.exec();
                MrcGrd->item(r, 2)->setText(session.classNo);
                const int gridRow = m_vtxtRow;
                Vtxt->hide();
                MrcGrd_Click(gridRow, 2);
            }
            return true;
        }
        const QString t = key->text();
        if (t.isEmpty() || key->key() == Qt::Key_Backspace || (key->modifiers() & Qt::ControlModifier)) return false;
        const std::optional<QString> put = marcbatch::CellKey(row.tag, row.code, t);
        if (!put) return true;  // refused without a sound
        if (*put != t) {
            Vtxt->insert(*put);
            return true;
        }
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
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

// ---- pop-up menu commands ----------------------------------------------------------

void frm_MrcEdit::ListAddable(bool insertMode, bool fieldColumn) {
    try {
        commitMarcEditors();
        if (m_table.rowCount() == 0) return;
        m_insertMode = insertMode;
        m_addFieldColumn = fieldColumn;
        const int r = std::clamp(marcGridRow() - 1, 0, m_table.rowCount() - 1);
        m_candidates = marc::ListAddableFields(m_table, r, fieldColumn, m_defs, *m_prompts);
        mrclst->clear();
        if (m_candidates.empty()) {
            mrclst->hide();
            return;
        }
        for (const marc::Candidate& c : m_candidates) mrclst->addItem(c.text());
        const QRect cell = MrcGrd->visualRect(MrcGrd->model()->index(r, fieldColumn ? 0 : 1));
        mrclst->setGeometry(cell.left(), insertMode ? cell.top() : cell.bottom(), 3600 / 15, 2400 / 15);
        mrclst->show();
        mrclst->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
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
        ui::dialogs().info(folium::describe(e));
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
        ui::dialogs().messageBox(folium::describe(e));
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
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcEdit::insflag_Click() {
    try {
        commitMarcEditors();
        const int r = marcGridRow() - 1;
        if (r < 0 || r >= m_table.rowCount()) return;
        const marc::MarcRow& row = m_table.row(r);
        if (row.tag.isEmpty() || marc::isControlTag(row.tag)) return;
        catforms::frm_recflg dialog(row.tag + u' ' + row.fieldName, row.indicators, this);
        if (dialog.exec() != QDialog::Accepted) return;
        editor::SetFieldIndicators(m_table, r, dialog.value());
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::EditHead_Click() {
    try {
        commitMarcEditors();
        if (m_leader[marc::Leader::RecordLength].isEmpty() || m_leader[marc::Leader::RecordLength] == u"00000")
            m_table.MakeContent(m_leader);
        catforms::frm_MrcHead dialog(m_leader, this);
        dialog.exec();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcEdit::MarcJY_Click() {
    try {
        commitMarcEditors();
        marcbatch::SetHitDefaults(m_table, platform::clock().now(), *m_prompts);
        marc::CheckMarc(m_table, platform::clock().now(), *m_prompts);
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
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
        catforms::frm_view view(text, this);
        view.exec();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::fzfl_Click() {
    try {
        commitMarcEditors();
        const int r = marcGridRow() - 1;
        if (r < 0 || r >= m_table.rowCount()) return;
        cat::CatalogueSession session;
        session.classNo = m_table.row(r).data;
        catforms::frm_fzfl picker(session, m_db, this);
        picker.exec();
        storeCell(r, session.classNo);
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcEdit::scpy_Click() {
    try {
        commitMarcEditors();
        const int r = marcGridRow() - 1;
        if (r < 0 || r >= m_table.rowCount()) return;
        const auto [first, last] = editor::FieldRange(m_table, r);
        QString source;
        bool found = false;
        for (int i = r - 1; i >= first && !found; --i)
            if (m_table.row(i).code == u"a") {
                source = m_table.row(i).data;
                found = true;
            }
        QString out;
        for (QChar c : source) {
            if (c.unicode() < 0x80) {
                out += c;
                continue;
            }
            const QVariant py = m_db.scalar(QStringLiteral("select py from zzhm where hz=?"), {QString(c)});
            if (py.isValid() && !py.isNull()) {
                const QString pinyin = py.toString().trimmed();
                out += QLatin1Char(' ') + pinyin.left(1).toUpper() + pinyin.mid(1);
            } else {
                out += c;
            }
        }
        storeCell(r, out.trimmed());
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Make PingYin Error:") + folium::describe(e));
    }
}

// ---- saving -------------------------------------------------------------------------

void frm_MrcEdit::CmdSave_Click() {
    try {
        commitMarcEditors();
        if (!m_hits.isOpen() || m_hits.position() < 0 || m_hits.position() >= m_hits.recordCount())
            throw std::runtime_error("没有当前记录");
        const QDateTime now = platform::clock().now();
        marcbatch::SetHitDefaults(m_table, now, *m_prompts);
        if (marc::CheckMarc(m_table, now, *m_prompts)) return;
        const QString record = m_table.MakeMarcRecord(m_leader);
        m_hits.setValue(QStringLiteral("marc"), record);
        for (const Notice& n : marcbatch::MarcToRow(m_hits.value(QStringLiteral("marc")).toString(), m_hits,
                                                    m_session.operatorName))
            ui::showNotice(n);
        SetBrowseMode();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Save Error:") + folium::describe(e));
    }
}

}  // namespace folium::quillset
