/*
 * Maps the main window's upkeep entry names to their windows. isUpkeepEntry tells whether a name
 * is one of the seven handled here. openUpkeepWindow builds the matching window on the stack, runs
 * its Form_Load, then shows it modally through ui::execRead, so the call returns only after the
 * window closes.
 */
#include "upkeep_windows.h"

#include "frm_fzflgl.h"
#include "frm_mrcmb.h"
#include "frm_purge.h"
#include "frm_pxg.h"
#include "frm_tscc.h"
#include "frm_zzmgl.h"
#include "qiro_session.h"

#include "common/widgets/list_reading.h"

#include <QStringList>

namespace folium::qiro {

bool isUpkeepEntry(const QString& name) {
    static const QStringList entries = {QStringLiteral("pxg"), QStringLiteral("scfk"), QStringLiteral("scls"),
                                        QStringLiteral("tj"),  QStringLiteral("zzm"),  QStringLiteral("marc"),
                                        QStringLiteral("fl")};
    return entries.contains(name);
}

// A name that matches no branch opens nothing and reports nothing.
void openUpkeepWindow(const QString& name, const QiroSession& session, db::Database& db, QWidget* parent) {
    if (name == u"pxg") {
        // Only this window and frm_tscc take values from the session: this one its connect string,
        // frm_tscc the operator's name.
        frm_pxg window(session.connectString, db, parent);
        window.Form_Load();
        ui::execRead(window);
    } else if (name == u"scfk" || name == u"scls") {
        // Both purge entries share one window and differ only in the table: scfk purges Fines and
        // scls purges Loans.
        frm_purge window(name == u"scfk" ? upkeep::PurgeTable::Fines : upkeep::PurgeTable::Loans, db, parent);
        window.Form_Load();
        ui::execRead(window);
    } else if (name == u"tj") {
        frm_tscc window(session.operatorName, db, parent);
        window.Form_Load();
        ui::execRead(window);
    } else if (name == u"zzm") {
        frm_zzmgl window(db, parent);
        window.Form_Load();
        ui::execRead(window);
    } else if (name == u"marc") {
        frm_mrcmb window(db, parent);
        window.Form_Load();
        ui::execRead(window);
    } else if (name == u"fl") {
        frm_fzflgl window(db, parent);
        window.Form_Load();
        ui::execRead(window);
    }
}

}  // namespace folium::qiro
