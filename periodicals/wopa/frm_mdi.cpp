/*
 * Builds the periodicals main window from fixed tables of menus and toolbar keys, and routes every
 * menu click and every toolbar press to runEntry by entry name. wopaFrame packs the title, the
 * leave question, the colours, the menus and the keys into the layout that ProgramFrame takes. The
 * constructor also hands ProgramFrame the database and the operator's name, then keeps the first
 * three status panels as stb. MDIForm_Load fills those panels. runEntry builds each form on the
 * stack, calls its Form_Load and runs it modally, so the form is gone when runEntry returns.
 */
#include "frm_mdi.h"

#include "frm_bkdd.h"
#include "frm_bkdg.h"
#include "frm_lists.h"
#include "frm_qkzd.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/frm_xgmm.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/main_window_parts.h"

#include <QLabel>

namespace folium::wopa {

namespace {

// The first string of each entry is the name that runEntry matches.
const QList<ui::MenuTable> kWopaMenus = {
        {"dg", "订阅(&J)", {{"bkdg", "报刊订阅", "Ctrl+E"}, {"tcxt", "退出系统", ""}}},
        {"dd", "登到(&G)", {{"bkdd", "报刊登到", ""}}},
        {"zd", "装订(&H)", {{"qkzd", "期刊装订", ""}}},
        {"bbdy", "打印(&P)", {{"dgqd", "订阅清单", ""}, {"wdqd", "未到清单", ""}}},
        {"sz", "设置(&K)", {{"xgmx", "修改密码", ""}}},
        {"bz", "帮助(&H)", {{"gyxt", "关于系统", ""}}},
};

// The two printed lists have no key.
const QList<ui::ToolbarKeyTable> kKeys = {
    {"bkdg", "报刊订阅", nullptr, "bkdg", "订"}, {"bkdd", "报刊登到", nullptr, "bkdd", "登"},
    {"bkzd", "报刊装订", nullptr, "qkzd", "装"}, {"xgmm", "修改密码", nullptr, "xgmx", "密"},
    {"gyxt", "关于系统", nullptr, "gyxt", "助"}, {"tcxt", "退出系统", nullptr, "tcxt", "退"},
};

ui::ProgramFrameLayout wopaFrame() {
    const QColor tiles(0x8a, 0x4f, 0x2c);
    return {QStringLiteral("期刊管理"), QString::fromUtf8(kLeaveQuestion), {}, QStringLiteral("刊"), tiles,
            QColor(0xea, 0xe2, 0xd6), kWopaMenus, kKeys, {}, {200, 200, 200}};
}

}  // namespace

frm_MDI::frm_MDI(launch::SmallProgramSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(wopaFrame(), {db, oplog::LogProgram::Periodicals, session.operatorName},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    // stb must be filled here, before MDIForm_Load dereferences it.
    for (int i = 0; i < 3; ++i) stb[i] = panels()[i];
}

frm_MDI::~frm_MDI() = default;

void frm_MDI::MDIForm_Load() {
    // The operator name and the clock's now fill the three panels, in stb order.
    loadFrame([this] { ui::showOperatorLogin(*stb[0], *stb[1], *stb[2], m_session.operatorName, platform::clock().now()); });
}

void frm_MDI::Tlbr_ButtonClick(const QString& key) {
    // Two keys differ from the entry they open: bkzd opens qkzd, and xgmm opens xgmx. An empty
    // name means nothing runs.
    if (const QString name = keyEntry(kKeys, key); !name.isEmpty()) runEntry(name);
}

void frm_MDI::runEntry(const QString& name) {
    try {
        if (name == u"bkdg") {
            // Each entry gets a fresh form, so no state carries over from one opening to the next.
            frm_bkdg form(m_db, this);
            form.Form_Load();
            ui::execRead(form);
        } else if (name == u"bkdd") {
            frm_bkdd form(m_db, this);
            form.Form_Load();
            ui::execRead(form);
        } else if (name == u"qkzd") {
            frm_qkzd form(m_db, this);
            form.Form_Load();
            ui::execRead(form);
        } else if (name == u"dgqd") {
            frm_dgqd form(m_db, m_session.libraryName, this);
            form.Form_Load();
            ui::execRead(form);
        } else if (name == u"wdqd") {
            frm_wdqd form(m_db, m_session.libraryName, this);
            form.Form_Load();
            ui::execRead(form);
        } else if (name == u"xgmx") {
            // The password dialog is given the session's connect string and user id rather than
            // the open database, and it has no Form_Load.
            forms::frm_xgmm dialog(m_session.connectString, m_session.userId, m_session.operatorName, this);
            ui::execRead(dialog);
        } else if (name == u"gyxt") {
            show_hlp();
        } else if (name == u"tcxt") {
            close();
        }
    } catch (const std::exception& e) {
        // A std::exception thrown while a form is built, loaded or run ends here as a message, and
        // the main window stays open.
        ui::dialogs().info(describe(e));
    }
}

}  // namespace folium::wopa
