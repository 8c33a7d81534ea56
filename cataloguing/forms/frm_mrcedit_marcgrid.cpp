// The MARC editor's field grid (cataloguing/forms/marc_field_grid.h) and
// what this editor adds to it: the ISBN and publisher on leaving 010$a, the
// price on Enter in 010$d, the operator's classification picker.

#include "frm_mrcedit.h"

#include "cbs_tj.h"
#include "marc_field_grid.h"
#include "mrcedit_dialogs.h"
#include "common/widgets/notices.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/editor/pinyin.h"
#include "common/isbn/isbn.h"
#include "cataloguing/routines/price.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/record_check.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace folium::catforms {

void frm_MrcEdit::buildMarcGrid() {
    MarcGridOptions options;
    // This is 449 by 505 pixels, and the indent is 3 pixels, after truncating twips.
    options.look.geometry = QRect(0, 0, 6735 / 15, 7575 / 15);
    options.look.indent = 50 / 15;
    options.separatorEveryGroup = false;
    MarcGridHooks hooks;
    hooks.locked = [this] { return MarcGridLocked; };
    // This runs only for 010$a with non-empty text. Returning true means GetPublishAndOpen has
    // already stored the text itself; false lets the grid store it in the usual way.
    hooks.committing = [this](int r, QString& text) {
        bool committed = false;
        if (editor::IsSubfield(m_table.row(r), "010", "a") && !text.isEmpty()) GetPublishAndOpen(r, text, &committed);
        return committed;
    };
    // Filters each piece of typed text. In 010$d, text starting with a digit, '.' or '/' is kept
    // and anything else, such as "a", is dropped. In 690$a and 010$a the text is made upper case,
    // so "x" becomes "X".
    hooks.typed = [](const marc::MarcRow& row, const QString& t) -> std::optional<QString> {
        if (editor::IsSubfield(row, "010", "d")) {
            const QChar c = t.at(0);
            if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('/')) return t;
            return std::nullopt;
        }
        if (editor::IsSubfield(row, "690", "a") || editor::IsSubfield(row, "010", "a")) return t.toUpper();
        return t;
    };
    // Enter in 010$d replaces the text with CalcPrice's value; a notice is shown, but the value is
    // still written.
    hooks.entered = [](const marc::MarcRow& row, const QString& text) {
        if (!editor::IsSubfield(row, "010", "d")) return text;
        const auto price = cat::CalcPrice(text);
        if (price.notice) ui::showNotice(*price.notice);
        return price.value.toString();
    };
    // Txtjc is returned only while the copies frame is enabled; otherwise nullptr.
    hooks.below = [this]() -> QWidget* { return FraBook->isEnabled() ? Txtjc : nullptr; };
    hooks.candidates = [this](int r, bool fieldColumn) {
        return marc::ListAddableFields(m_table, r, fieldColumn, m_defs, *m_prompts);
    };
    // Each redraw sets m_shadedRow to the table's last row, and sets the hit and copy grid rows to
    // 350 twips, which is 23 pixels.
    hooks.shown = [this] {
        m_shadedRow = m_table.LastRow();
        BibGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
        TsGrd->verticalHeader()->setDefaultSectionSize(350 / 15);
    };
    hooks.classPickerReady = [] { return bool(marcEditorDialogs().classPicker); };
    // The class number goes through the session. A picked value replaces it; otherwise the session
    // value is returned as the picker left it.
    hooks.classPicker = [this](const QString& classNo) -> std::optional<QString> {
        m_session.classNo = classNo;
        if (auto picked = marcEditorDialogs().classPicker(this, m_session.classNo)) m_session.classNo = *picked;
        return m_session.classNo;
    };
    hooks.indicators = [this](const QString& field, const QString& indicators) -> std::optional<QString> {
        if (!marcEditorDialogs().indicators) return std::nullopt;
        return marcEditorDialogs().indicators(this, field, indicators);
    };
    hooks.editLeader = [this](marc::Leader& leader) {
        if (marcEditorDialogs().leader) marcEditorDialogs().leader(this, leader);
    };
    hooks.checkRecord = [this] { marc::CheckMarc(m_table, platform::clock().now(), *m_prompts); };
    hooks.reload = [this](const QString& text) {
        return marc::LoadMarcRecord(m_table, m_leader, text, m_defs, *m_prompts);
    };
    hooks.viewRecord = [this](const QString& text) {
        if (marcEditorDialogs().viewRecord) marcEditorDialogs().viewRecord(this, text);
    };
    // Indicators and leader menu entries stay disabled while no dialog is registered for them; the
    // hooks above then do nothing.
    options.indicatorsRedrawGrid = false;
    m_grid = new MarcFieldGrid(this, m_table, m_leader, m_db, options, std::move(hooks));
    m_grid->exposeControls(*this);
    insflag->setEnabled(bool(marcEditorDialogs().indicators));
    EditHead->setEnabled(bool(marcEditorDialogs().leader));
}

void frm_MrcEdit::ShowMarcGrid() { m_grid->show(); }
int frm_MrcEdit::marcGridRow() const { return m_grid->currentRow(); }
void frm_MrcEdit::setMarcCell(int gridRow, int column) { m_grid->setCurrent(gridRow, column); }
void frm_MrcEdit::commitMarcEditors() { m_grid->commitEditors(); }
void frm_MrcEdit::MrcGrd_Click(int gridRow, int column) { m_grid->click(gridRow, column); }
void frm_MrcEdit::Vlst_Choose(int index) { m_grid->chooseListEntry(index); }
void frm_MrcEdit::Vlst_LostFocus() { m_grid->commitList(); }
void frm_MrcEdit::Vtxt_LostFocus() { m_grid->commitText(); }

// The 010$a commit: the ISBN hyphenated, checked, and the publisher and
// place of its prefix filled in; an unknown prefix opens the publisher form,
// and the publisher it stores for the prefix is filled in once it closes.
void frm_MrcEdit::GetPublishAndOpen(int r, const QString& typed, bool* committed) {
    QString text = typed;
    // The converted ISBN replaces the typed text in the cell editor, and any notice from the
    // conversion is shown.
    const auto converted = isbn::CVT_ISBN(m_db, text);
    if (converted.notice) ui::showNotice(*converted.notice);
    text = converted.value;
    Vtxt->setText(text);
    QString checked = text;
    // The check runs on a copy, because it may change its argument. A failed check still stores
    // the text and reports it as committed, so the wrong ISBN stays in the record after the
    // warning.
    if (!editor::isbn_check(checked)) {
        ui::dialogs().info(QString::fromUtf8(editor::kIsbnWrong));
        m_grid->store(r, text);
        *committed = true;
        return;
    }
    QString prefix;
    try {
        // If the publisher lookup throws, the ISBN is still stored and prefix stays empty, so no
        // publisher form opens.
        const QString wanted = editor::PublisherPrefix(checked);
        const auto found = editor::FindPublisher(m_db, wanted);
        if (found) {
            m_grid->redrawData(editor::ApplyPublisher(m_table, *found));
        } else {
            ui::dialogs().info(QString::fromUtf8(editor::kPublisherUnknown));
            prefix = wanted;
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Get Publish Error:") + folium::describe(e));
    }
    m_grid->store(r, text);
    *committed = true;
    // The method ends here when the prefix was known or the lookup failed.
    if (prefix.isEmpty()) return;
    Vtxt->clear();
    Vtxt->hide();
    // Add mode is set in the session before the form is built.
    m_session.publisherMode = QString::fromLatin1(cat::kPublisherAdd);
    {
        // The block ends the form before the second lookup reads what it stored.
        cbs_tj form(m_session, std::nullopt, this);
        form.setBoxText(0, prefix);
        if (runPublisherForm) runPublisherForm(form);
        else form.exec();
    }
    // Cancelled, or stored under another prefix: the ISBN stays without a publisher.
    try {
        // The lookup is made again with the same prefix, so a publisher saved under a different
        // prefix is not found.
        if (const auto entered = editor::FindPublisher(m_db, prefix))
            m_grid->redrawData(editor::ApplyPublisher(m_table, *entered));
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Get Publish Error:") + folium::describe(e));
    }
    MrcGrd->setCurrentCell(r, 2);
}

// ---- pop-up menu commands ------------------------------------------------------

void frm_MrcEdit::ist_Click() { ListAddable(true, AddColumn::Field); }
void frm_MrcEdit::zjf_Click() { ListAddable(false, AddColumn::Field); }
void frm_MrcEdit::instsub_Click() { ListAddable(true, AddColumn::Subfield); }
void frm_MrcEdit::zjzzd_Click() { ListAddable(false, AddColumn::Subfield); }

void frm_MrcEdit::ListAddable(bool insertMode) {
    // Column 0 lists fields; any other column lists subfields.
    ListAddable(insertMode, MrcGrd->currentColumn() == 0 ? AddColumn::Field : AddColumn::Subfield);
}

void frm_MrcEdit::ListAddable(bool insertMode, AddColumn column) {
    m_grid->listAddable(insertMode, column == AddColumn::Field);
}

void frm_MrcEdit::mrclst_Click(int index) { m_grid->choose(index); }
void frm_MrcEdit::delfld_Click() { m_grid->deleteField(); }
void frm_MrcEdit::delsub_Click() { m_grid->deleteSubfield(); }
void frm_MrcEdit::insflag_Click() { m_grid->editIndicators(); }
void frm_MrcEdit::fzfl_Click() { m_grid->pickClass(); }
void frm_MrcEdit::scpy_Click() { m_grid->makePinyin(); }
void frm_MrcEdit::MarcJY_Click() { m_grid->checkRecord(); }
void frm_MrcEdit::ViewMarc_Click() { m_grid->viewRecord(); }
void frm_MrcEdit::EditHead_Click() { m_grid->editLeader(); }

QString frm_MrcEdit::MakePingYin(int tableRow) {
    // On an error, a message is shown and an empty string is returned, instead of the error
    // leaving the method.
    try {
        return editor::MakePinyin(m_db, m_table, tableRow);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Make PingYin Error:") + folium::describe(e));
        return {};
    }
}

}  // namespace folium::catforms
