// The MARC editor's side of its duplicate check: the hit shown in the grid.

#include "frm_mrcedit.h"

#include "cataloguing/editor/hit_record.h"
#include "cataloguing/forms/catalogue_duplicate_check.h"
#include "cataloguing/forms/duplicate_search_panel.h"
#include "cataloguing/marc/field_memo.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"

namespace folium::catforms {

// The hit state lives in the duplicate-check panel and the editor keeps no copy of its own, so
// this and the one-line wrappers below only forward to m_check.
bool frm_MrcEdit::hasHit() const {
    return m_check->panel().hasHit();
}

void frm_MrcEdit::CmdCc_Click() {
    m_check->run();
}

void frm_MrcEdit::BandHits() {
    m_check->panel().bandHits();
}

void frm_MrcEdit::ShowBibHead() {
    m_check->panel().showHeadings();
}

void frm_MrcEdit::BibGrd_Click() {
    m_check->hitClicked();
}

// A hit whose "marc" column holds text that IsMarc accepts is loaded whole into the field table
// and leader. A null, empty or non-MARC value instead has the hit's columns mapped into the table.
// A load error is rethrown so the catch shows it in a dialog, and the grid is redrawn only when
// nothing failed.
void frm_MrcEdit::ShowHitRecord() {
    try {
        const QVariantMap hit = m_check->panel().currentHit();
        const QString record = hit.value(QStringLiteral("marc")).isNull() ? QString()
                                                                          : hit.value(QStringLiteral("marc")).toString();
        if (!record.isEmpty() && marc::IsMarc(record)) {
            const QString error = marc::LoadMarcRecord(m_table, m_leader, record, m_defs, *m_prompts);
            if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
        } else {
            editor::MapHitColumns(m_table, hit);
        }
        ShowMarcGrid();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Show SM Error:") + folium::describe(e));
    }
}

}  // namespace folium::catforms
