// The simple editor's template grid: captions and values, the two cell
// editors over the value column, the keys that move between rows, and the
// values a commit derives (ISBN and publisher, call number and subject word,
// author number, the price of the pending copies).

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/editor/value_list.h"
#include "cataloguing/forms/cbs_tj.h"
#include "cataloguing/forms/cell_editor_grid.h"
#include "cataloguing/forms/mrcedit_dialogs.h"
#include "cataloguing/routines/price.h"
#include "cataloguing/simple/value_entry.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace folium::zubo {

namespace {

// A text is a number when Money::parse accepts it after trimming. Only such a text, once changed,
// reprices the pending copies.
bool isNumber(const QString& text) {
    return Money::parse(text.trimmed()).has_value();
}

}  // namespace

void frm_SmpEdit::buildTemplateGrid() {
    catforms::CellEditorLook look;
    // The grid measures 449 by 505 pixels (6735/15 and 7575/15); the indent is 50/15, which is 3
    // in integer division.
    look.geometry = QRect(0, 0, 6735 / 15, 7575 / 15);
    look.columns = 2;
    look.valueColumn = 1;
    look.indent = 50 / 15;
    const QString colours = QStringLiteral("background-color: rgb(192,192,255); color: blue;");
    look.textStyle = QStringLiteral("QLineEdit { %1 }").arg(colours);
    look.listStyle = QStringLiteral("QComboBox { %1 }").arg(colours);
    m_cells = new catforms::CellEditorGrid(this, look, this);
    MrcGrd = m_cells->grid();
    Vtxt = m_cells->textEditor();
    Vlst = m_cells->listEditor();
    MrcGrd->setWordWrap(false);
    // Scrolling commits the open editor, except while a commit is already running.
    m_cells->onScroll = [this] {
        if (!m_busy) commitTemplateEditors();
    };
    // Qt gives a 0-based row, and +1 turns it into template numbering: a click on the first
    // visible row opens template row 1.
    connect(MrcGrd, &QTableWidget::cellClicked, this, [this](int row, int column) { MrcGrd_Click(row + 1, column); });
}

// ---- drawing ---------------------------------------------------------------

void frm_SmpEdit::ShowMarcGrid() {
    try {
        Vtxt->hide();
        Vlst->hide();
        // Template row r is drawn in table row r-1. A row with an empty caption gets no items, so
        // cellText returns "" for it and setCell does nothing.
        MrcGrd->setRowCount(simple::kLastTemplateRow);
        for (int r = 1; r <= simple::kLastTemplateRow; ++r) {
            const simple::TemplateRow& row = m_template[r];
            if (row.caption.isEmpty()) continue;
            auto* caption = new QTableWidgetItem(row.caption);
            // The cells are not editable themselves; values change only through Vtxt and Vlst.
            caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MrcGrd->setItem(r - 1, 0, caption);
            auto* value = new QTableWidgetItem(row.value);
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            value->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            MrcGrd->setItem(r - 1, 1, value);
        }
        // This runs after the items are set, so the caption width is measured on real text and the
        // caption backgrounds apply.
        InitMarcGrid();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::InitMarcGrid() {
    MrcGrd->setHorizontalHeaderLabels({QStringLiteral("类　别"), QStringLiteral("数　据")});
    MrcGrd->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    MrcGrd->verticalHeader()->setMinimumSectionSize(350 / 15);
    MrcGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
    // The captions show whole; the values take the rest of the grid.
    MrcGrd->resizeColumnToContents(0);
    // Both columns are at least 66 pixels (1000/15). For example, captions 90 pixels wide in a
    // 440-pixel viewport leave 350 for the values.
    MrcGrd->setColumnWidth(0, std::max(1000 / 15, MrcGrd->columnWidth(0)));
    MrcGrd->setColumnWidth(1, std::max(1000 / 15, MrcGrd->viewport()->width() - MrcGrd->columnWidth(0)));
    MrcGrd->horizontalHeader()->setStretchLastSection(true);
    const QBrush face = palette().button();
    for (int r = 0; r < MrcGrd->rowCount(); ++r)
        if (QTableWidgetItem* item = MrcGrd->item(r, 0)) item->setBackground(face);
    BibGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
    TsGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
    MrcGrd->setCurrentCell(0, 0);
}

QString frm_SmpEdit::cellText(int row) const {
    const QTableWidgetItem* item = MrcGrd->item(row - 1, 1);
    return item ? item->text() : QString();
}

void frm_SmpEdit::setCell(int row, const QString& text) {
    if (QTableWidgetItem* item = MrcGrd->item(row - 1, 1)) item->setText(text);
}

// ---- cell editors ------------------------------------------------------------

void frm_SmpEdit::commitTemplateEditors() {
    if (Vlst->isVisibleTo(this)) Vlst_LostFocus();
    if (Vtxt->isVisibleTo(this)) Vtxt_LostFocus();
}

void frm_SmpEdit::openRow(int gridRow) {
    MrcGrd_Click(gridRow, 1);
}

void frm_SmpEdit::MrcGrd_Click(int gridRow, int column) {
    try {
        // Only the value column opens an editor, and only when the grid is not locked.
        if (column != 1 || GridLocked) return;
        if (gridRow < 1 || gridRow > simple::kLastTemplateRow) return;
        // An editor still open on another row is committed before the new row opens.
        commitTemplateEditors();
        const simple::TemplateRow& row = m_template[gridRow];
        MrcGrd->setCurrentCell(gridRow - 1, 1);
        const QString text = cellText(gridRow);
        if (row.hasList()) {
            m_cells->openList(gridRow, editor::ValueListItems(row.list), text, true);
            return;
        }
        // The czy and 801 rows are generated automatically; the 001 row is read-only as well, but
        // shows no tooltip.
        const bool automatic = row.tag == u"czy" || row.tag == u"801";
        Vtxt->setReadOnly(automatic || row.tag == u"001");
        if (automatic) Vtxt->setToolTip(QStringLiteral("此字段值自动生成，不可修改！"));
        else if (row.tag == u"690") Vtxt->setToolTip(QStringLiteral("按组合键 Ctrl + F 启动计算机辅助分类程序！"));
        else Vtxt->setToolTip(QString());
        // A value looked for in a column takes no more than the column holds; one
        // that already holds more (an older record) is not cut by opening it.
        ui::fitToColumn(Vtxt, simple::ValueEntryColumn(gridRow));
        ui::widenToHold(Vtxt, text);
        m_cells->openText(gridRow, text);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void frm_SmpEdit::Vlst_Choose(int index) { m_cells->chooseListEntry(index); }

void frm_SmpEdit::Vlst_LostFocus() {
    // m_busy stops re-entry, since hiding the editor can raise another focus loss.
    if (m_busy) return;
    m_busy = true;
    try {
        const QString text = Vlst->currentText().trimmed();
        const int r = m_cells->listRow();
        // The value is written only when the editor is visible, the row is in range and the
        // trimmed text differs from the stored value; in every case the combo is emptied and
        // hidden.
        if (Vlst->isVisibleTo(this) && r >= 1 && r <= simple::kLastTemplateRow && text != m_template[r].value) {
            m_template[r].value = text;
            setCell(r, text);
        }
        Vlst->clearEditText();
        Vlst->hide();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
    m_busy = false;
}

void frm_SmpEdit::Vtxt_LostFocus() {
    if (m_busy) return;
    m_busy = true;
    try {
        QString text = Vtxt->text().trimmed();
        const int r = m_cells->textRow();
        if (Vtxt->isVisibleTo(this) && r >= 1 && r <= simple::kLastTemplateRow) {
            // A non-empty ISBN is replaced by the text CommitIsbn returns, and the publisher rows
            // it finds are filled and redrawn.
            if (r == simple::kRowIsbn && !text.isEmpty()) {
                const simple::IsbnEntry entry = simple::CommitIsbn(m_db, text);
                for (const Notice& n : entry.notices) ui::showNotice(n);
                text = entry.text;
                if (entry.publisher)
                    for (int changed : simple::ApplyPublisher(m_template, *entry.publisher))
                        setCell(changed, m_template[changed].value);
                if (!entry.missingPrefix.isEmpty()) {
                    // The publisher form first; then the ISBN is committed with the
                    // publisher it stored for the prefix, or without one (cancelled).
                    setCell(r, text);
                    Vtxt->clear();
                    Vtxt->hide();
                    m_session.publisherMode = QString::fromLatin1(cat::kPublisherAdd);
                    {
                        catforms::cbs_tj form(m_session, std::nullopt, this);
                        form.setBoxText(0, entry.missingPrefix);
                        if (runPublisherForm) runPublisherForm(form);
                        else form.exec();
                    }
                    // When the form was cancelled, the lookup finds nothing and the publisher rows
                    // stay unchanged.
                    const auto entered = simple::PublisherOfPrefix(m_db, entry.missingPrefix);
                    if (entered.notice) ui::showNotice(*entered.notice);
                    if (entered.value)
                        for (int changed : simple::ApplyPublisher(m_template, *entered.value))
                            setCell(changed, m_template[changed].value);
                    MrcGrd->setCurrentCell(r - 1, 1);
                }
            }
            // Only a changed price that parses is copied to every pending copy.
            if (r == simple::kRowPrice && text != m_template[r].value && isNumber(text))
                Mdf_jg(*Money::parse(text));
            // A class number passed over unchanged keeps the call number it has.
            const bool classChanged =
                text != m_template[r].value || m_template[simple::kRowSequence].value.trimmed().isEmpty();
            // The call number and subject word are derived again when the class number changed, or
            // when the sequence row is empty. For example, "TP312" passed over unchanged with a
            // sequence present derives nothing. Nothing is derived either while a catalogue hit is
            // edited in state dj or fb.
            if (r == simple::kRowClass && !text.isEmpty() && classChanged &&
                !(FromCatalogue && (EditState == u"dj" || EditState == u"fb"))) {
                const simple::ClassDerived derived = simple::DeriveFromClass(m_db, text);
                for (const Notice& n : derived.notices) ui::showNotice(n);
                m_template[simple::kRowSequence].value = derived.sequence;
                m_template[simple::kRowSubject].value = derived.subject;
                setCell(simple::kRowSequence, derived.sequence);
                setCell(simple::kRowSubject, derived.subject);
            }
            // The author number is looked up only for a changed, non-empty author.
            if (r == simple::kRowAuthor && !text.isEmpty() && text != m_template[r].value) {
                const auto zzm = catsave::GetZzm(m_db, text);
                if (zzm.notice) ui::showNotice(*zzm.notice);
                m_template[simple::kRowAuthorNo].value = zzm.value;
                setCell(simple::kRowAuthorNo, zzm.value);
            }
            // The committed text is stored after the derived rows, whether it changed or not.
            m_template[r].value = text;
            setCell(r, text);
        }
        Vtxt->clear();
        Vtxt->hide();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
    // The catch does not rethrow, so m_busy is cleared even after a failure.
    m_busy = false;
}

void frm_SmpEdit::showCopiesFrameFocus() {
    if (!FraBook->isEnabled()) return;
    Txtjc->setFocus();
}

bool frm_SmpEdit::vtxtKey(QKeyEvent* key) {
    try {
        const int r = m_cells->textRow();
        // With no open text row, the key goes on to the editor.
        if (r < 1 || r > simple::kLastTemplateRow) return false;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto moveDown = [this, r] {
            Vtxt_LostFocus();
            // Rows up to 16 step down to the next row. From 17 on, Down and Enter leave the grid
            // for the copies frame: r=16 opens 17, and r=17 moves to Txtjc.
            if (r <= 16) openRow(r + 1);
            else showCopiesFrameFocus();
        };
        if (key->key() == Qt::Key_Up) {
            // Up on row 1 is swallowed and nothing moves.
            if (r >= 2) {
                Vtxt_LostFocus();
                openRow(r - 1);
            }
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            moveDown();
            return true;
        }
        // Ctrl+F is swallowed on every row but starts the picker only on the 690 row.
        if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
            if (m_template[r].tag == u"690") ClassPicker();
            return true;
        }
        if (enter) {
            // Enter on the price row first replaces the text with CalcPrice's value, and this
            // becomes the text that is committed.
            if (r == simple::kRowPrice) {
                const auto price = cat::CalcPrice(Vtxt->text());
                if (price.notice) ui::showNotice(*price.notice);
                Vtxt->setText(price.value.toString());
            }
            moveDown();
            return true;
        }
        const QString t = key->text();
        // Keys with no text, Backspace and Ctrl combinations go to the editor unchanged.
        if (t.isEmpty() || key->key() == Qt::Key_Backspace || (key->modifiers() & Qt::ControlModifier)) return false;
        if (r == simple::kRowPrice) {
            const QChar c = t.at(0);
            // The price row takes only digits, '.' and '/'; any other character is swallowed.
            return !(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('/'));
        }
        // On the ISBN and 690 rows a lower-case letter is inserted in upper case: "x" becomes "X".
        if ((r == simple::kRowIsbn || m_template[r].tag == u"690") && t != t.toUpper()) {
            Vtxt->insert(t.toUpper());
            return true;
        }
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
        return true;
    }
    return false;
}

bool frm_SmpEdit::vlstKey(QKeyEvent* key) {
    const int r = m_cells->listRow();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Up on row 1 is not filtered, so the combo handles it itself.
    if (key->key() == Qt::Key_Up && r >= 2) {
        Vlst_LostFocus();
        openRow(r - 1);
        return true;
    }
    if (enter) {
        Vlst_LostFocus();
        // Enter always commits, but moves on only from rows 1 to 22.
        if (r >= 1 && r <= 22) openRow(r + 1);
        return true;
    }
    return false;
}

void frm_SmpEdit::ClassPicker() {
    try {
        const int r = m_cells->textRow();
        const auto& picker = catforms::marcEditorDialogs().classPicker;
        // With no class picker registered, Ctrl+F does nothing.
        if (!picker) return;
        m_session.classNo = Vtxt->text();
        // When the picker returns nothing, the typed text is kept and committed.
        if (auto picked = picker(this, m_session.classNo)) m_session.classNo = *picked;
        // The chosen number is committed as if typed, then the row is open again.
        Vtxt->setText(m_session.classNo);
        setCell(r, m_session.classNo);
        Vtxt_LostFocus();
        openRow(r);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

// ---- prices of the pending copies ------------------------------------------

bool frm_SmpEdit::Mdf_jg(const Money& price) {
    try {
        // Each pending copy gets the price. With no copies open, nothing changes and true is
        // returned.
        if (m_copies.isOpen() && m_copies.recordCount() > 0) {
            for (int r = 0; r < m_copies.recordCount(); ++r) {
                m_copies.setPosition(r);
                m_copies.setValue(QStringLiteral("jg"), price.toDbValue());
            }
            // The recordset is returned to its first row before the copies are redrawn.
            m_copies.moveFirst();
            BandCopies();
        }
        return true;
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Mdf_jg Error:") + folium::describe(e));
        return false;
    }
}

Money frm_SmpEdit::GetJg() {
    try {
        const QString value = m_template[simple::kRowPrice].value.trimmed();
        // The template's price row is used when it parses: "25.00" gives 25.00. An empty row falls
        // back to the price read from the field table.
        if (const auto amount = Money::parse(value)) return *amount;
        const auto fromRecord = editor::GetJg(m_table);
        if (fromRecord.notice) ui::showNotice(*fromRecord.notice);
        return fromRecord.value;
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("GetJg Error:") + folium::describe(e));
        // On failure the default Money is returned after the message is shown.
        return {};
    }
}

}  // namespace folium::zubo
