// The MARC field grid's pop-up menus and their commands.

#include "cataloguing/forms/marc_field_grid.h"

#include "cataloguing/editor/field_grid.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/forms/frm_mrchead.h"
#include "cataloguing/forms/frm_recflg.h"
#include "cataloguing/editor/pinyin.h"
#include "cataloguing/marc/marc_error.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>

namespace folium::catforms {

// Fills the classPicker, indicators, editLeader and viewRecord hooks; checkRecord, reload and
// classPickerReady keep what they held. The lambdas keep `parent` as a pointer and `db` by
// reference, so both must live as long as the hooks.
void MarcGridHooks::useDialogs(QWidget* parent, db::Database& db) {
    // Runs the picker over a session seeded with the cell's class number and returns whatever
    // number the session holds afterwards. It never returns nullopt, so pickClass stores that
    // number even when the picker was closed without a choice.
    classPicker = [parent, &db](const QString& classNo) -> std::optional<QString> {
        cat::CatalogueSession session;
        session.classNo = classNo;
        frm_fzfl picker(session, db, parent);
        ui::execRead(picker);
        return session.classNo;
    };
    indicators = [parent](const QString& field, const QString& current) -> std::optional<QString> {
        frm_recflg dialog(field, current, parent);
        // Anything but Accepted counts as cancelled: nullopt, and editIndicators changes nothing.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.value();
    };
    // The dialog edits the leader in place and its exec result is dropped, so
    // MarcFieldGrid::editLeader reports a change whether the dialog was accepted or not.
    editLeader = [parent](marc::Leader& leader) {
        frm_MrcHead dialog(leader, parent);
        dialog.exec();
    };
    viewRecord = [parent](const QString& text) {
        frm_view view(text, parent);
        view.exec();
    };
}

void MarcFieldGrid::buildMenus() {
    const bool every = m_options.separatorEveryGroup;
    // A keyed action must also be added to a visible widget for its shortcut to fire, because the
    // menus are hidden until they pop up. On the host the key works anywhere in the window. On the
    // grid, WidgetWithChildrenShortcut limits it to focus inside the grid or its editors.
    auto action = [this](QMenu* menu, const char* name, const char* caption, const QKeySequence& keys,
                         void (MarcFieldGrid::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            if (m_options.shortcutsOnWindow) {
                m_host->addAction(a);
            } else {
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                m_grid->addAction(a);
            }
        }
        // The four add actions pass no slot: they need arguments, so they are connected to lambdas
        // below.
        if (slot) connect(a, &QAction::triggered, this, slot);
        return a;
    };
    fieldMenu = new QMenu(m_host);
    fieldMenu->setObjectName(QStringLiteral("istfld"));
    ist = action(fieldMenu, "ist", "插入字段", {}, nullptr);
    zjf = action(fieldMenu, "zjf", "追加字段", {}, nullptr);
    // Only these separators depend on separatorEveryGroup; the ones between the other groups are
    // always added.
    if (every) fieldMenu->addSeparator();
    delfld = action(fieldMenu, "delfld", "删除字段", {}, &MarcFieldGrid::deleteField);
    fieldMenu->addSeparator();
    insflag = action(fieldMenu, "insflag", "编辑字段标识符", QKeySequence(Qt::CTRL | Qt::Key_I),
                     &MarcFieldGrid::editIndicators);
    if (every) fieldMenu->addSeparator();
    EditHead = action(fieldMenu, "EditHead", "编辑头标数据", QKeySequence(Qt::CTRL | Qt::Key_H),
                      &MarcFieldGrid::editLeader);
    fieldMenu->addSeparator();
    MarcJY = action(fieldMenu, "MarcJY", "Marc数据校验", QKeySequence(Qt::CTRL | Qt::Key_J),
                    &MarcFieldGrid::checkRecord);
    if (every) fieldMenu->addSeparator();
    ViewMarc = action(fieldMenu, "ViewMarc", "查看Marc数据", {}, &MarcFieldGrid::viewRecord);
    subfieldMenu = new QMenu(m_host);
    subfieldMenu->setObjectName(QStringLiteral("istsub"));
    instsub = action(subfieldMenu, "instsub", "插入子字段", {}, nullptr);
    zjzzd = action(subfieldMenu, "zjzzd", "追加子字段", {}, nullptr);
    if (every) subfieldMenu->addSeparator();
    delsub = action(subfieldMenu, "delsub", "删除子字段", {}, &MarcFieldGrid::deleteSubfield);
    subfieldMenu->addSeparator();
    fzfl = action(subfieldMenu, "fzfl", "辅助分类", {}, &MarcFieldGrid::pickClass);
    if (every) subfieldMenu->addSeparator();
    scpy = action(subfieldMenu, "scpy", "生成拼音", {}, &MarcFieldGrid::makePinyin);
    // The field menu adds fields and the subfield menu subfields, whichever
    // column is current when the command comes (a shortcut, or a menu opened
    // before the current cell moved).
    connect(ist, &QAction::triggered, this, [this] { listAddable(true, true); });
    connect(zjf, &QAction::triggered, this, [this] { listAddable(false, true); });
    connect(instsub, &QAction::triggered, this, [this] { listAddable(true, false); });
    connect(zjzzd, &QAction::triggered, this, [this] { listAddable(false, false); });
    // The indicator and leader commands are disabled without their hooks, while MarcJY and
    // ViewMarc stay enabled and their methods skip a missing hook themselves.
    insflag->setEnabled(bool(m_hooks.indicators));
    EditHead->setEnabled(bool(m_hooks.editLeader));
}

void MarcFieldGrid::popUp(const QPoint& at) {
    // `at` is in viewport coordinates, the same space indexAt and mapToGlobal use below.
    const QModelIndex index = m_grid->indexAt(at);
    if (!index.isValid() || (m_hooks.menusLocked && m_hooks.menusLocked())) return;
    // The clicked cell becomes current before the menu opens, so the command acts on that row; an
    // add list still open is dropped, so a stale list cannot be chosen from.
    m_grid->setCurrentCell(index.row(), index.column());
    if (m_addList->isVisibleTo(m_host)) {
        m_addList->clear();
        m_addList->hide();
    }
    // Grid rows past the table's rows get no menu, and neither does the data column (column 2).
    if (index.row() >= m_table.rowCount()) return;
    const QPoint global = m_grid->viewport()->mapToGlobal(at);
    const marc::MarcRow& row = m_table.row(index.row());
    if (index.column() == 0) {
        fieldMenu->popup(global);
    } else if (index.column() == 1) {
        // Classification is offered only on a 690$a row whose picker can open now; pinyin only on
        // rows whose code is "A".
        fzfl->setEnabled(editor::IsSubfield(row, "690", "a") && canPickClass());
        scpy->setEnabled(row.code == u"A");
        subfieldMenu->popup(global);
    }
}

// ---- adding, deleting --------------------------------------------------------

void MarcFieldGrid::listAddable(bool insert, bool fieldColumn) {
    try {
        // Pending editor text is stored first, so the candidates are computed from the table as
        // the operator left it.
        commitEditors();
        if (m_table.rowCount() == 0) return;
        m_addInsert = insert;
        m_addField = fieldColumn;
        // Without a current cell the list is for the first row, which becomes current.
        const int r = std::clamp(currentTableRow(), 0, m_table.rowCount() - 1);
        if (m_grid->currentRow() != r) m_grid->setCurrentCell(r, fieldColumn ? 0 : 1);
        m_addRow = r;
        // Without a candidates hook the list is empty, so it stays hidden.
        m_candidates = m_hooks.candidates ? m_hooks.candidates(r, fieldColumn) : std::vector<marc::Candidate>{};
        m_addList->clear();
        if (m_candidates.empty()) {
            m_addList->hide();
            return;
        }
        for (const marc::Candidate& c : m_candidates) m_addList->addItem(c.text());
        const QRect cell = m_grid->visualRect(m_grid->model()->index(r, fieldColumn ? 0 : 1));
        // For an insertion the list starts at the row's top edge, otherwise at its bottom. With a
        // cell spanning y 40–59, insert puts it at 40 and append at 59; addListAlwaysBelow gives
        // 59 for both.
        const int top = insert && !m_options.addListAlwaysBelow ? cell.top() : cell.bottom();
        m_addList->setGeometry(QRect(QPoint(cell.left() + m_options.addListIndent, top), m_options.addListSize));
        m_addList->show();
        m_addList->raise();
        // The choice comes back through choose() with the list row's index.
        m_addList->setFocus();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void MarcFieldGrid::choose(int index) {
    try {
        // An index outside the list, such as -1 with no item selected, does nothing.
        if (index < 0 || index >= int(m_candidates.size())) return;
        // Copied, because m_candidates is cleared before the copy is used.
        const marc::Candidate chosen = m_candidates[index];
        m_addList->clear();
        m_addList->hide();
        m_candidates.clear();
        // The row is passed one-based, as a grid row: table row 3 becomes 4.
        int position = m_addRow + 1;
        editor::InsertFieldRow(m_table, position, m_addField, m_addInsert, chosen.text(), chosen.valueList, {});
        if (m_hooks.changed) m_hooks.changed();
        if (m_hooks.inserted) m_hooks.inserted(m_addField);
        // The whole grid is drawn again, since every row after the new one has moved.
        show();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void MarcFieldGrid::deleteField() {
    try {
        // Pending edits are stored before the row goes, so an open editor does not write into a
        // row that has moved.
        commitEditors();
        const int r = currentTableRow();
        if (r < 0) return;
        editor::DeleteFieldRows(m_table, r);
        if (m_hooks.changed) m_hooks.changed();
        show();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void MarcFieldGrid::deleteSubfield() {
    try {
        commitEditors();
        const int r = currentTableRow();
        if (r < 0) return;
        editor::DeleteSubfieldRow(m_table, r);
        // A deleted subfield is an edit like any other.
        if (m_hooks.changed) m_hooks.changed();
        show();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// ---- the record's dialogs ------------------------------------------------------

void MarcFieldGrid::editIndicators() {
    try {
        commitEditors();
        const int r = currentTableRow();
        // The row is range-checked before m_table.row() is read.
        if (r < 0 || r >= m_table.rowCount() || !m_hooks.indicators) return;
        const marc::MarcRow& row = m_table.row(r);
        // Rows without a tag and control fields have no indicators, so no dialog opens.
        if (row.tag.isEmpty() || marc::isControlTag(row.tag)) return;
        // The dialog's caption is the tag, a blank and the field name, for example "200 题名与责任者项".
        const auto chosen = m_hooks.indicators(row.tag + QLatin1Char(' ') + row.fieldName, row.indicators);
        if (!chosen) return;
        const auto [first, last] = editor::SetFieldIndicators(m_table, r, *chosen);
        if (m_hooks.changed) m_hooks.changed();
        if (m_options.indicatorsRedrawGrid) {
            show();
            return;
        }
        // `first` and `last` are the table rows of the edited field. Only their caption cells are
        // rebuilt, reading grid row i as table row i.
        for (int i = first; i <= last; ++i)
            if (QTableWidgetItem* item = m_grid->item(i, 0)) item->setText(editor::FieldCaption(m_table.row(i)));
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void MarcFieldGrid::editLeader() {
    try {
        commitEditors();
        // With no record length yet (empty or "00000"), MakeContent fills the leader from the
        // table before the dialog shows it. This happens even when no leader hook is set.
        if (m_leader[marc::Leader::RecordLength].isEmpty() || m_leader[marc::Leader::RecordLength] == u"00000")
            m_table.MakeContent(m_leader);
        if (!m_hooks.editLeader) return;
        m_hooks.editLeader(m_leader);
        if (m_hooks.changed) m_hooks.changed();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void MarcFieldGrid::checkRecord() {
    try {
        // Stored first, so the check sees the latest text.
        commitEditors();
        if (m_hooks.checkRecord) m_hooks.checkRecord();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void MarcFieldGrid::viewRecord() {
    try {
        commitEditors();
        QString text;
        try {
            text = m_table.MakeMarcRecord(m_leader);
        } catch (const marc::MarcError& e) {
            // A build error is shown, and because the text then stays empty the "Invalid Marc
            // Data!" notice follows it.
            ui::dialogs().info(e.message());
        }
        if (text.isEmpty()) {
            ui::dialogs().info(QStringLiteral("Invalid Marc Data! "));
            return;
        }
        // The record text is read back into the table and the grid is redrawn from it. A reload
        // error stops here, before the view opens.
        if (m_hooks.reload) {
            const QString error = m_hooks.reload(text);
            if (!error.isEmpty()) {
                ui::dialogs().info(QStringLiteral("Display Marc Error: ") + error);
                return;
            }
            show();
        }
        if (m_hooks.viewRecord) m_hooks.viewRecord(text);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void MarcFieldGrid::pickClass() {
    try {
        commitEditors();
        const int r = currentTableRow();
        if (r < 0 || r >= m_table.rowCount() || !canPickClass()) return;
        // The picker's answer goes through store(), which updates both the table and the cell.
        if (const std::optional<QString> picked = m_hooks.classPicker(m_table.row(r).data)) {
            store(r, *picked);
            if (m_hooks.changed) m_hooks.changed();
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

// A failed look-up leaves the cell as it was.
void MarcFieldGrid::makePinyin() {
    try {
        commitEditors();
        const int r = currentTableRow();
        if (r < 0 || r >= m_table.rowCount()) return;
        store(r, editor::MakePinyin(m_db, m_table, r));
        if (m_hooks.changed) m_hooks.changed();
    } catch (const std::exception& e) {
        // Any failure, from the look-up or from store(), skips the store and `changed` and is
        // shown with this prefix instead of the general failure dialog.
        ui::dialogs().info(QStringLiteral("Make PingYin Error:") + folium::describe(e));
    }
}

}  // namespace folium::catforms
