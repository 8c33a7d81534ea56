/*
 * Refills a box with the items ReadCombo returns, after showing any notice it carries.
 */
#include "set_combo.h"

#include "common/widgets/notices.h"
#include "readers/records/reader_lists.h"

#include <QComboBox>

namespace folium::jimu {

void SetCombo(QComboBox* box, db::Database& db, const QString& column) {
    const readers::ComboFill fill = readers::ReadCombo(db, column);
    if (fill.notice) ui::showNotice(*fill.notice);
    if (!fill.refill) return;
    box->clear();
    box->addItems(fill.items);
    // Editable boxes get the first item as text, empty when there is none; others select index 0,
    // or nothing.
    if (box->isEditable())
        box->setEditText(fill.items.value(0));
    else
        box->setCurrentIndex(fill.items.isEmpty() ? -1 : 0);
}

}  // namespace folium::jimu
