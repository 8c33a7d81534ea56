// The simple editor's side of its duplicate check: the hit shown in the template.

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/duplicate_search_panel.h"
#include "cataloguing/marc/field_memo.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"

namespace folium::zubo {

bool frm_SmpEdit::hasHit() const {
    return m_check->panel().hasHit();
}

// Runs the duplicate check. The hit methods below forward to the same check object and its panel,
// so the hit list and the current hit belong to the panel, not to this window.
void frm_SmpEdit::CmdCc_Click() {
    m_check->run();
}

void frm_SmpEdit::BandHits() {
    m_check->panel().bandHits();
}

void frm_SmpEdit::ShowBibHead() {
    m_check->panel().showHeadings();
}

void frm_SmpEdit::BibGrd_Click() {
    m_check->hitClicked();
}

// Reads the current hit's marc column. m_recordLoaded becomes true only when that text is MARC and
// loads without an error. Otherwise the MARC table is cleared, so a skipped or failed load leaves
// it empty. The template is filled from the hit either way, so a hit without a MARC record still
// shows its plain columns.
void frm_SmpEdit::ShowHitRecord() {
    try {
        const QVariantMap hit = m_check->panel().currentHit();
        const QVariant marcColumn = hit.value(QStringLiteral("marc"));
        const QString record = marcColumn.isNull() ? QString() : marcColumn.toString();
        m_recordLoaded = false;
        if (!record.isEmpty() && marc::IsMarc(record)) {
            const QString error = marc::LoadMarcRecord(m_table, m_leader, record, m_defs, *m_prompts);
            m_recordLoaded = error.isEmpty();
        }
        if (!m_recordLoaded) m_table.clear();
        simple::FillFromHit(m_template, hit);
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Show SM Error:") + folium::describe(e));
    }
}

}  // namespace folium::zubo
