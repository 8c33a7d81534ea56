// The copies frame's cell editors and keys: the text editor over the barcode,
// volume and price cells, the list editor over the location and status cells,
// Ctrl+T fill-down and barcode numbering, Enter from box to box.

#include "cataloguing/forms/copies_frame.h"

#include "cataloguing/forms/copies_display.h"
#include "cataloguing/routines/para_lists.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/notices.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <stdexcept>

namespace folium::catforms {

void CopiesFrame::commitCopyEditors() {
    if (visible(TxtEd)) TxtEd_LostFocus();
    if (visible(CmbEd)) CmbEd_LostFocus();
}

// A hidden editor fails the visible() check in its commit, so text left in it is never stored.
void CopiesFrame::hideCopyEditors() {
    if (visible(TxtEd)) {
        TxtEd->clear();
        TxtEd->hide();
    }
    if (visible(CmbEd)) CmbEd->hide();
}

void CopiesFrame::TsGrd_Click(int gridRow, int column) {
    const db::Recordset& copies = m_state.copies;
    try {
        // Nothing opens for a closed or empty recordset, in browse mode, or for a row outside 1 to
        // the record count.
        if (!copies.isOpen() || copies.recordCount() == 0 || (m_options.locked && m_options.locked())) return;
        if (gridRow < 1 || gridRow > copies.recordCount()) return;
        m_state.copies.setPosition(gridRow - 1);
        TsGrd->setCurrentCell(gridRow - 1, column);
        const QRect cell = TsGrd->visualRect(TsGrd->model()->index(gridRow - 1, column));
        // Barcode, volume and the two prices open the text editor; location and status open the
        // list editor. Other columns only move the current copy.
        if (column == 1 || column == 2 || isPriceColumn(column)) {
            // The open editor commits before m_edRow and m_edColumn change, so its text goes to
            // the cell it was opened on.
            commitCopyEditors();
            TxtEd->setGeometry(cell);
            TxtEd->setToolTip(column == 1 ? QStringLiteral("录入第一个号码后按组合键 Ctrl + T 自动生成条码号!")
                                          : QStringLiteral("录入资料后按组合键 Ctrl + T 自动填充相同内容!"));
            m_edRow = gridRow;
            m_edColumn = column;
            TxtEd->setText(copyCell(gridRow, column));
            TxtEd->show();
            TxtEd->setFocus();
            TxtEd->selectAll();
            // Opening a text cell enables Add and Delete; DeleteCurrentCopy switches Delete off
            // again.
            m_add->setEnabled(true);
            m_del->setEnabled(true);
        } else if (column == 3 || column == 8) {
            // The list is read anew on each opening: gcdz for location, gczt for status. A reading
            // that did not fill keeps the editor's previous items.
            const cat::ComboItems items =
                cat::SetCombo(m_db, column == 3 ? QStringLiteral("gcdz") : QStringLiteral("gczt"));
            if (items.notice) {
                if (m_options.listNoticePrefix)
                    ui::dialogs().info(QString::fromUtf8(m_options.listNoticePrefix) + items.notice->text);
                else ui::showNotice(*items.notice);
            }
            commitCopyEditors();
            if (items.filled()) {
                CmbEd->clear();
                CmbEd->addItems(items.items);
            }
            CmbEd->setGeometry(cell);
            m_cmbRow = gridRow;
            m_cmbColumn = column;
            CmbEd->setEditText(copyCell(gridRow, column));
            CmbEd->show();
            CmbEd->setFocus();
        }
    } catch (const std::exception& e) {
        m_options.cellClick.show(e);
    }
}

void CopiesFrame::TxtEd_LostFocus() {
    // busy stops re-entry: hiding the editor or showing a message moves the focus, which the event
    // filter would turn into another commit.
    if (m_state.busy) return;
    m_state.busy = true;
    db::Recordset& copies = m_state.copies;
    try {
        const QString text = TxtEd->text().trimmed();
        if (visible(TxtEd) && m_edRow >= 1 && m_edRow <= copies.recordCount()) {
            copies.setPosition(m_edRow - 1);
            // The stored value is compared in its display form, so opening a cell and leaving it
            // unchanged writes nothing.
            const QString stored = copyDisplayValue(copies.value(m_edColumn), m_edColumn);
            // A price is never emptied; the other cells only where the editor allows it.
            const bool keep = text.isEmpty() && (isPriceColumn(m_edColumn) || !m_options.storeEmptyText);
            if (text != stored && !keep) {
                QVariant value = text;
                bool ok = true;
                // A price that does not parse is reported and left as stored. A parsed one is
                // stored as toDbValue gives it, and the cell shows it reformatted.
                if (isPriceColumn(m_edColumn)) {
                    const auto money = Money::parse(text);
                    ok = money.has_value();
                    if (money) value = money->toDbValue();
                    else
                        ui::dialogs().info(QString::fromUtf8(m_options.textCommit.prefix) +
                                           QStringLiteral("类型不匹配"));
                }
                if (ok) {
                    copies.setValue(m_edColumn, value);
                    setCopyCell(m_edRow, m_edColumn, copyDisplayValue(value, m_edColumn));
                    // A changed barcode is recorded for its grid row among the new barcodes.
                    if (m_edColumn == 1) m_state.chkbk.add(m_edRow, text);
                }
            }
        }
        // The editor is cleared and hidden even when its row has left the recordset's range.
        TxtEd->clear();
        TxtEd->hide();
    } catch (const std::exception& e) {
        m_options.textCommit.show(e);
    }
    // busy is reset after the catch, so a failed commit does not block later ones.
    m_state.busy = false;
}

void CopiesFrame::CmbEd_LostFocus() {
    if (m_state.busy) return;
    m_state.busy = true;
    db::Recordset& copies = m_state.copies;
    try {
        const QString text = CmbEd->currentText().trimmed();
        if (visible(CmbEd) && m_cmbRow >= 1 && m_cmbRow <= copies.recordCount()) {
            copies.setPosition(m_cmbRow - 1);
            // The list editor stores its text as typed, an empty text included.
            if (text != copyDisplayValue(copies.value(m_cmbColumn), m_cmbColumn)) {
                copies.setValue(m_cmbColumn, text);
                setCopyCell(m_cmbRow, m_cmbColumn, text);
            }
        }
        CmbEd->clearEditText();
        CmbEd->hide();
    } catch (const std::exception& e) {
        m_options.listCommit.show(e);
    }
    m_state.busy = false;
}

void CopiesFrame::CmbEd_KeyPress() {
    try {
        // Enter moves the list editor down one row in the same column: from row 2 of 3 it opens
        // row 3. From the last row, the focus goes to Save when Save is enabled.
        const int row = m_cmbRow, column = m_cmbColumn;
        CmbEd_LostFocus();
        if (row < m_state.copies.recordCount()) TsGrd_Click(row + 1, column);
        else if (m_save->isEnabled()) m_save->setFocus();
    } catch (const std::exception& e) {
        m_options.listCommit.show(e);
    }
}

void CopiesFrame::moveCopyEditor(int gridRow, int column) {
    // Committing first stores the text in the old cell before TsGrd_Click moves m_edRow.
    TxtEd_LostFocus();
    TsGrd_Click(gridRow, column);
}

void CopiesFrame::TxtEd_FillDown() {
    db::Recordset& copies = m_state.copies;
    const QString typed = TxtEd->text().trimmed();
    if (typed.isEmpty()) return;
    try {
        // below counts the copies under the editor's row, e.g. 5 copies with the editor on row 2
        // give 3. The editor's own cell is stored only when the editor commits.
        const int below = copies.recordCount() - m_edRow;
        if (below <= 0) return;
        if (m_edColumn == 1) {
            // Barcodes are numbered from the typed one using the session's step. Each is written
            // to the grid, the recordset and the new barcodes.
            const QStringList barcodes = editor::NumberBarcodes(typed, below, m_session.barcodeStep);
            for (int k = 0; k < below; ++k) {
                const int row = m_edRow + 1 + k;
                setCopyCell(row, 1, barcodes[k]);
                copies.setPosition(row - 1);
                copies.setValue(1, barcodes[k]);
                m_state.chkbk.add(row, barcodes[k]);
            }
        } else if (m_edColumn == 2 || isPriceColumn(m_edColumn)) {
            QVariant value = typed;
            if (isPriceColumn(m_edColumn)) {
                const auto money = Money::parse(typed);
                // An unparsable price throws before any row below changes, and the error box shows
                // it.
                if (!money) throw std::invalid_argument("类型不匹配");
                value = money->toDbValue();
            }
            for (int row = m_edRow + 1; row <= copies.recordCount(); ++row) {
                setCopyCell(row, m_edColumn, copyDisplayValue(value, m_edColumn));
                copies.setPosition(row - 1);
                copies.setValue(m_edColumn, value);
            }
        }
        // The recordset returns to the editor's row, since the loops left it on the last row.
        copies.setPosition(m_edRow - 1);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("录入数据错误：") + folium::describe(e));
    }
}

void CopiesFrame::TxtEd_Enter() {
    const int row = m_edRow, column = m_edColumn;
    TxtEd_LostFocus();
    // The last row, or a row beyond the record count, sends the focus to Save instead of down.
    if (row >= m_state.copies.recordCount()) {
        if (m_save->isEnabled()) m_save->setFocus();
    } else {
        TsGrd_Click(row + 1, column);
    }
}

bool CopiesFrame::txtEdKey(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        TxtEd_Enter();
        return true;
    }
    // Up and Down keep the editor within rows 1 to the record count, and are swallowed even at the
    // ends.
    if (key->key() == Qt::Key_Up) {
        if (m_edRow >= 2) moveCopyEditor(m_edRow - 1, m_edColumn);
        return true;
    }
    if (key->key() == Qt::Key_Down) {
        if (m_edRow < m_state.copies.recordCount()) moveCopyEditor(m_edRow + 1, m_edColumn);
        return true;
    }
    if (key->key() == Qt::Key_T && (key->modifiers() & Qt::ControlModifier)) {
        TxtEd_FillDown();
        return true;
    }
    const QString t = key->text();
    // Keys without text, Backspace and Ctrl combinations pass. Otherwise a barcode takes digits
    // only and a price takes digits and '.', so a typed 'a' is swallowed in both.
    if (t.isEmpty() || key->key() == Qt::Key_Backspace || (key->modifiers() & Qt::ControlModifier)) return false;
    const QChar c = t.at(0);
    if (m_edColumn == 1) return !c.isDigit();
    if (isPriceColumn(m_edColumn)) return !(c.isDigit() || c == QLatin1Char('.'));
    return false;
}

bool CopiesFrame::eventFilter(QObject* watched, QEvent* event) {
    // A combo box that is typed into passes its events through its line edit.
    if (watched == CmbEd->lineEdit()) watched = CmbEd;
    else if (watched == CmbCz->lineEdit()) watched = CmbCz;
    // Focus-out commits only while no commit runs, and returns false so the widget still handles
    // the event.
    if (event->type() == QEvent::FocusOut && !m_state.busy) {
        // Opening a combo's list is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
        // CmbEd still holding the focus means the focus only moved from its line edit into the
        // combo, which is no leaving.
        if (watched == TxtEd && visible(TxtEd)) TxtEd_LostFocus();
        else if (watched == CmbEd && visible(CmbEd) && !CmbEd->hasFocus()) CmbEd_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == TxtEd) return txtEdKey(key);
    if (watched == Txtjc && enter) {
        Txtsl->setFocus();
        return true;
    }
    if (watched == Txtsl) {
        if (enter) {
            // Enter stays in the quantity box while the location box is disabled.
            if (CmbCz->isEnabled()) CmbCz->setFocus();
            return true;
        }
        // Digits and Backspace only.
        const QString t = key->text();
        // Text longer than one character is refused whole with a beep, even when it is all digits.
        if (!t.isEmpty() && key->key() != Qt::Key_Backspace && !(t.size() == 1 && t.at(0).isDigit())) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    if (watched == CmbCz && enter) {
        CmbCz_KeyPress();
        return true;
    }
    if (watched == CmbEd && enter) {
        CmbEd_KeyPress();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace folium::catforms
