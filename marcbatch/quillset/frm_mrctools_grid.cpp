// frm_MrcTools: the field grid, its two cell editors, the pop-up menus and
// the commands on one record.

#include "frm_mrctools.h"

#include "marcbatch/records/file_record_check.h"
#include "marcbatch/records/unpack_record.h"

#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/value_list.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/forms/frm_mrchead.h"
#include "cataloguing/forms/frm_recflg.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"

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

using marc::MarcRow;

void frm_MrcTools::buildGrid() {
    MrcGrd = new QTableWidget(this);
    MrcGrd->setObjectName(QStringLiteral("MrcGrd"));
    MrcGrd->setGeometry(2, 2, 556, 534);
    MrcGrd->setColumnCount(3);
    MrcGrd->setHorizontalHeaderLabels(
        {QStringLiteral("字   段"), QStringLiteral("子字段"), QStringLiteral("数    据")});
    MrcGrd->verticalHeader()->setVisible(false);
    MrcGrd->verticalHeader()->setMinimumSectionSize(25);
    MrcGrd->verticalHeader()->setDefaultSectionSize(25);
    MrcGrd->setColumnWidth(0, 140);
    MrcGrd->setColumnWidth(1, 110);
    MrcGrd->horizontalHeader()->setStretchLastSection(true);
    MrcGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MrcGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    MrcGrd->setToolTip(QStringLiteral("点击右键显示操作菜单"));
    MrcGrd->setContextMenuPolicy(Qt::CustomContextMenu);

    Vtxt = new QLineEdit(MrcGrd->viewport());
    Vtxt->setObjectName(QStringLiteral("Vtxt"));
    Vtxt->setStyleSheet(QStringLiteral("QLineEdit { background: #C0C0FF; color: #0000FF; }"));
    Vtxt->hide();
    Vtxt->installEventFilter(this);
    Vlst = new QComboBox(MrcGrd->viewport());
    Vlst->setObjectName(QStringLiteral("Vlst"));
    Vlst->setEditable(true);
    Vlst->setStyleSheet(QStringLiteral("QComboBox { background: #C0C0FF; color: #0000FF; }"));
    Vlst->hide();
    Vlst->installEventFilter(this);
    mrclst = new QListWidget(MrcGrd->viewport());
    mrclst->setObjectName(QStringLiteral("mrclst"));
    mrclst->hide();
    mrclst->installEventFilter(this);

    istfld = new QMenu(this);
    istfld->setObjectName(QStringLiteral("istfld"));
    auto add = [this](QMenu* menu, QAction*& action, const char* name, const char* caption, const char* key,
                      void (frm_MrcTools::*slot)()) {
        action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        if (*key) {
            action->setShortcut(QKeySequence(QString::fromLatin1(key)));
            addAction(action);
        }
        if (slot) connect(action, &QAction::triggered, this, slot);
    };
    add(istfld, ist, "ist", "插入字段", "", nullptr);
    add(istfld, zjf, "zjf", "追加字段", "", nullptr);
    istfld->addSeparator();
    add(istfld, delfld, "delfld", "删除字段", "", &frm_MrcTools::delfld_Click);
    istfld->addSeparator();
    add(istfld, insflag, "insflag", "编辑字段标识符", "Ctrl+I", &frm_MrcTools::insflag_Click);
    istfld->addSeparator();
    add(istfld, EditHead, "EditHead", "编辑头标数据", "Ctrl+H", &frm_MrcTools::EditHead_Click);
    istfld->addSeparator();
    add(istfld, MarcJY, "MarcJY", "Marc数据校验", "Ctrl+J", &frm_MrcTools::MarcJY_Click);
    istfld->addSeparator();
    add(istfld, ViewMarc, "ViewMarc", "查看Marc数据", "", &frm_MrcTools::ViewMarc_Click);
    istsub = new QMenu(this);
    istsub->setObjectName(QStringLiteral("istsub"));
    add(istsub, instsub, "instsub", "插入子字段", "", nullptr);
    add(istsub, zjzzd, "zjzzd", "追加子字段", "", nullptr);
    istsub->addSeparator();
    add(istsub, delsub, "delsub", "删除子字段", "", &frm_MrcTools::delsub_Click);
    istsub->addSeparator();
    add(istsub, fzfl, "fzfl", "辅助分类", "", &frm_MrcTools::fzfl_Click);
    istsub->addSeparator();
    add(istsub, scpy, "scpy", "生成拼音", "", &frm_MrcTools::scpy_Click);
    connect(ist, &QAction::triggered, this, [this] { openAddable(true, true); });
    connect(zjf, &QAction::triggered, this, [this] { openAddable(true, false); });
    connect(instsub, &QAction::triggered, this, [this] { openAddable(false, true); });
    connect(zjzzd, &QAction::triggered, this, [this] { openAddable(false, false); });

    connect(MrcGrd, &QTableWidget::cellClicked, this, &frm_MrcTools::MrcGrd_Click);
    connect(MrcGrd, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = MrcGrd->indexAt(at);
        if (!index.isValid()) return;
        MrcGrd->setCurrentCell(index.row(), index.column());
        popUpMenu(index.row(), index.column(), MrcGrd->viewport()->mapToGlobal(at));
    });
    connect(MrcGrd->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEditors(); });
    connect(mrclst, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { mrclst_Click(mrclst->row(item)); });
}

void frm_MrcTools::popUpMenu(int row, int column, const QPoint& at) {
    if (row < 0 || row >= m_table.rowCount()) return;
    mrclst->hide();
    if (column == 0) {
        istfld->popup(at);
    } else if (column == 1) {
        const MarcRow& r = m_table.row(row);
        fzfl->setEnabled(r.tag == u"690" && r.code == u"a");
        scpy->setEnabled(r.code == u"A");
        istsub->popup(at);
    }
}

void frm_MrcTools::ShowMarcGrid() {
    Vtxt->hide();
    Vlst->hide();
    MrcGrd->clearSpans();
    MrcGrd->setRowCount(m_table.rowCount());
    const QBrush face = palette().button();
    for (int r = 0; r < m_table.rowCount(); ++r) {
        const MarcRow& row = m_table.row(r);
        const bool shown = !row.tag.isEmpty();
        const QString texts[3] = {shown ? editor::FieldCaption(row) : QString(),
                                  shown ? editor::SubfieldCaption(row) : QString(), shown ? row.data : QString()};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c < 2) item->setBackground(face);
            MrcGrd->setItem(r, c, item);
        }
    }
    // Equal adjacent field cells show once.
    for (int r = 0; r < m_table.rowCount();) {
        int end = r + 1;
        const QString text = MrcGrd->item(r, 0)->text();
        while (end < m_table.rowCount() && !text.isEmpty() && MrcGrd->item(end, 0)->text() == text) ++end;
        if (end - r > 1) MrcGrd->setSpan(r, 0, end - r, 1);
        r = end;
    }
    if (m_table.rowCount() > 0) MrcGrd->setCurrentCell(0, 0);
}

int frm_MrcTools::currentTableRow() const { return MrcGrd->currentRow(); }

void frm_MrcTools::placeEditor(QWidget* editor, int row) {
    const QRect cell = MrcGrd->visualRect(MrcGrd->model()->index(row, 2));
    editor->setGeometry(cell.adjusted(0, 0, 0, 0));
    editor->setProperty("gridRow", row);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void frm_MrcTools::commitText(bool hide) {
    if (Vtxt->isVisible()) {
        const int row = Vtxt->property("gridRow").toInt();
        if (row >= 0 && row < m_table.rowCount() && Vtxt->text() != m_table.row(row).data) {
            m_table.row(row).data = Vtxt->text();
            if (QTableWidgetItem* item = MrcGrd->item(row, 2)) item->setText(Vtxt->text());
            RecordModified = true;
        }
    }
    if (hide) {
        Vtxt->clear();
        Vtxt->hide();
    }
}

void frm_MrcTools::commitList(bool hide) {
    if (Vlst->isVisible()) {
        const int row = Vlst->property("gridRow").toInt();
        if (row >= 0 && row < m_table.rowCount() && Vlst->currentText() != m_table.row(row).data) {
            m_table.row(row).data = Vlst->currentText();
            if (QTableWidgetItem* item = MrcGrd->item(row, 2)) item->setText(Vlst->currentText());
            RecordModified = true;
        }
    }
    if (hide) {
        Vlst->clear();
        Vlst->hide();
    }
}

void frm_MrcTools::commitEditors() {
    commitText(true);
    commitList(true);
}

void frm_MrcTools::MrcGrd_Click(int row, int column) {
    try {
        if (column != 2) {
            MrcGrd->setToolTip(QStringLiteral("点击右键显示操作菜单"));
            return;
        }
        if (row < 0 || row >= m_table.rowCount()) return;
        const MarcRow& r = m_table.row(row);
        const QString cell = MrcGrd->item(row, 2) ? MrcGrd->item(row, 2)->text() : QString();
        if (!r.subfieldValueList.isEmpty()) {
            commitList(false);
            commitText(true);
            Vlst->clear();
            QStringList items = editor::ValueListItems(r.subfieldValueList);
            items.sort();
            Vlst->addItems(items);
            Vlst->setCurrentText(cell);
            placeEditor(Vlst, row);
        } else {
            commitList(true);
            commitText(false);
            Vtxt->setText(cell);
            placeEditor(Vtxt, row);
            Vtxt->selectAll();
        }
        MrcGrd->setToolTip(cell);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcTools::moveEditor(int row) {
    if (row < 0 || row >= m_table.rowCount()) return;
    MrcGrd->setCurrentCell(row, 2);
    MrcGrd_Click(row, 2);
}

bool frm_MrcTools::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Vtxt || watched == Vlst) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = watched->property("gridRow").toInt();
        if (key->key() == Qt::Key_Up) {
            if (row > 0) moveEditor(row - 1);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            (watched == Vtxt && key->key() == Qt::Key_Down)) {
            if (row < m_table.rowCount() - 1) moveEditor(row + 1);
            return true;
        }
    }
    if (watched == mrclst && event->type() == QEvent::FocusOut) {
        mrclst->clear();
        mrclst->hide();
    }
    if ((watched == Vtxt || watched == Vlst) && event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // The list editor's own pop-up takes the focus without ending the edit.
        if (!(watched == Vlst && focus->reason() == Qt::PopupFocusReason)) {
            if (watched == Vtxt) commitText(true);
            else commitList(true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_MrcTools::openAddable(bool fieldColumn, bool insertMode) {
    try {
        commitEditors();
        const int row = std::max(0, currentTableRow());
        const std::vector<marc::Candidate> list =
            marc::ListAddableFields(m_table, row, fieldColumn, m_defs, prompts());
        if (list.empty()) return;
        m_addField = fieldColumn;
        m_addInsert = insertMode;
        m_addRow = row;
        mrclst->clear();
        m_addValueLists.clear();
        for (const marc::Candidate& c : list) {
            mrclst->addItem(c.text());
            m_addValueLists << c.valueList;
        }
        const QRect cell = MrcGrd->visualRect(MrcGrd->model()->index(row, fieldColumn ? 0 : 1));
        mrclst->setGeometry(cell.left() + 4, cell.bottom(), 260, 180);
        mrclst->show();
        mrclst->raise();
        mrclst->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcTools::mrclst_Click(int index) {
    try {
        if (index >= 0 && index < mrclst->count()) {
            int position = m_addRow + 1;
            editor::InsertFieldRow(m_table, position, m_addField, m_addInsert, mrclst->item(index)->text(),
                                   m_addValueLists.value(index), QString());
            RecordModified = true;
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
    mrclst->hide();
    if (!m_addField) marcbatch::NameRows(m_table, m_defs);
    ShowMarcGrid();
}

void frm_MrcTools::delfld_Click() {
    try {
        commitEditors();
        const int row = currentTableRow();
        if (row < 0) return;
        editor::DeleteFieldRows(m_table, row);
        RecordModified = true;
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcTools::delsub_Click() {
    try {
        commitEditors();
        const int row = currentTableRow();
        if (row < 0) return;
        editor::DeleteSubfieldRow(m_table, row);
        // A deleted subfield is an edit like any other: moving on asks to keep it.
        RecordModified = true;
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcTools::insflag_Click() {
    try {
        commitEditors();
        const int row = currentTableRow();
        if (row < 0 || row >= m_table.rowCount()) return;
        const MarcRow& r = m_table.row(row);
        if (r.tag.isEmpty() || marc::isControlTag(r.tag)) return;
        catforms::frm_recflg dialog(r.tag + u' ' + r.fieldName, r.indicators, this);
        dialog.exec();
        editor::SetFieldIndicators(m_table, row, dialog.value());
        RecordModified = true;
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcTools::EditHead_Click() {
    try {
        commitEditors();
        if (m_leader[marc::Leader::RecordLength] == u"00000") m_table.MakeContent(m_leader);
        catforms::frm_MrcHead dialog(m_leader, this);
        dialog.exec();
        RecordModified = true;
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcTools::MarcJY_Click() {
    commitEditors();
    marcbatch::SetFileDefaults(m_table, platform::clock().now(), prompts());
    RecordModified = true;
    marcbatch::CheckFileRecord(m_table, prompts());
}

void frm_MrcTools::ViewMarc_Click() {
    try {
        commitEditors();
        const QString text = m_table.MakeMarcRecord(m_leader);
        if (text.isEmpty()) {
            ui::dialogs().info(QStringLiteral("Invalid Marc Data! "));
            return;
        }
        const marcbatch::UnpackResult r = marcbatch::UnpackRecord(text, m_table, m_leader);
        if (!r.ok()) {
            ui::dialogs().info(QStringLiteral("Display Marc Error: ") + r.refused);
            return;
        }
        marcbatch::NameRows(m_table, m_defs);
        ShowMarcGrid();
        catforms::frm_view view(text, this);
        view.exec();
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcTools::fzfl_Click() {
    try {
        commitEditors();
        const int row = currentTableRow();
        if (row < 0 || row >= m_table.rowCount()) return;
        cat::CatalogueSession session;
        session.classNo = m_table.row(row).data;
        catforms::frm_fzfl browser(session, m_db, this);
        browser.exec();
        m_table.row(row).data = session.classNo;
        if (QTableWidgetItem* item = MrcGrd->item(row, 2)) item->setText(session.classNo);
        RecordModified = true;
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

QString frm_MrcTools::MakePingYin(int row) {
    try {
        const auto [first, last] = editor::FieldRange(m_table, row);
        QString source;
        for (int i = row - 1; i >= first; --i)
            if (m_table.row(i).code == u"a") {
                source = m_table.row(i).data;
                break;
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
                out += u' ' + pinyin.left(1).toUpper() + pinyin.mid(1);
            } else {
                out += c;
            }
        }
        return out.trimmed();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Make PingYin Error:") + folium::describe(e));
        return {};
    }
}

void frm_MrcTools::scpy_Click() {
    commitEditors();
    const int row = currentTableRow();
    if (row < 0 || row >= m_table.rowCount()) return;
    const QString pinyin = MakePingYin(row);
    m_table.row(row).data = pinyin;
    if (QTableWidgetItem* item = MrcGrd->item(row, 2)) item->setText(pinyin);
    RecordModified = true;
}

}  // namespace folium::quillset
