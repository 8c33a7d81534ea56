/*
 * Fills a combo box from one column's list, read over a connection the function opens for itself;
 * an unfilled list only tells the operator.
 */
#include "set_combo.h"

#include "cataloguing/routines/para_lists.h"
#include "common/db/database.h"
#include "common/db/own_connection.h"
#include "common/dialogs/dialogs.h"

#include <QComboBox>

#include <memory>

namespace folium::qiro {

void SetCombo(QComboBox* box, const QString& connectString, const QString& column) {
    std::unique_ptr<db::Database> own = db::openOwnConnection(connectString);
    const cat::ComboItems list = cat::SetCombo(*own, column);
    if (!list.filled()) {
        ui::dialogs().info(QString::fromUtf8(kSetComboError));
        return;
    }
    box->clear();
    for (const QString& item : list.items) box->addItem(item.trimmed());
    // An editable box shows its first item as edit text and any other box selects index 0; with no
    // items the edit text is empty or the index is -1.
    if (box->isEditable())
        box->setEditText(box->count() ? box->itemText(0) : QString());
    else
        box->setCurrentIndex(box->count() ? 0 : -1);
}

}  // namespace folium::qiro
