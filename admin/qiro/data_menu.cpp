/*
 * Maps the five menu names of the data-management entries to their windows. isDataEntry only tests
 * the name. openDataWindow builds the matching dialog on the stack, runs it modally with exec and
 * returns once it closes. sjbf and sjhf share frm_dbwh and differ only in the caption and whether
 * the restore option is set; csh also receives the session's operator name.
 */
#include "data_menu.h"

#include "frm_dbwh.h"
#include "frm_sqm.h"
#include "frm_xtcsh.h"
#include "frm_xtwh_main.h"

#include <QStringList>

namespace folium::qiro {

bool isDataEntry(const QString& name) {
    static const QStringList entries = {QStringLiteral("sjbf"), QStringLiteral("sjhf"), QStringLiteral("xtwh"),
                                        QStringLiteral("csh"), QStringLiteral("sqm")};
    return entries.contains(name);
}

bool openDataWindow(const QString& name, const QiroSession& session, db::Database& db, QWidget* parent) {
    if (name == u"sjbf" || name == u"sjhf") {
        frm_dbwh window(db, parent);
        if (name == u"sjbf")
            window.openAs(QStringLiteral("数据备份"), false);
        else
            window.openAs(QStringLiteral("数据恢复"), true);
        window.exec();
    } else if (name == u"xtwh") {
        frm_XtwhMain window(db, parent);
        window.exec();
    } else if (name == u"csh") {
        frm_xtcsh window(db, session.operatorName, parent);
        window.exec();
    } else if (name == u"sqm") {
        frm_sqm window(db, parent);
        window.exec();
    } else {
        return false;
    }
    return true;
}

}  // namespace folium::qiro
