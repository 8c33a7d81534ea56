/*
 * Sets up the acquisitions main window on ProgramFrame and dispatches its commands. Menu entries
 * go to runEntry and toolbar keys go through Tlbr_ButtonClick to openByKey. The two dispatchers
 * call each other, so a command reached either way opens the same form. Each form is a local
 * object that lives only until its call returns, and an exception from opening or running one is
 * caught and shown as information.
 */
#include "mdi_main.h"

#include "frm_cgdy.h"
#include "frm_tsdg.h"
#include "frm_tsys.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/frm_xgmm.h"
#include "common/launch/small_program_start.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/main_window_parts.h"

#include <QLabel>

namespace folium::yelk {

namespace {

// Each menu has its name, caption and entries (name, caption, shortcut); the entry names are the
// ones runEntry tests for.
const QList<ui::MenuTable> kYelkMenus = {
        {"dg", "采购(&J)", {{"tsdg", "图书采购", "Ctrl+E"}, {"tcxt", "退出系统", ""}}},
        {"dd", "验收(&G)", {{"tsdd", "图书验收", ""}}},
        {"tj", "打印(&P)", {{"dgqd", "订购清单", ""}, {"ysqd", "验收清单", ""}, {"wdqd", "未到清单", ""}}},
        {"sz", "设置(&K)", {{"xgmx", "修改密码", ""}}},
        {"bz", "帮助(&H)", {{"gyxt", "关于系统", ""}}},
};

// The toolbar's keys run by key (Tlbr_ButtonClick), not through the menu.
const QList<ui::ToolbarKeyTable> kKeys = {
    {"tsdg", "图书订购", "图书订购", "tsdg", "订"}, {"tsys", "图书验收", "图书验收", "tsys", "验"},
    {"cgdy", "采购打印", "采购打印", "cgdy", "印"}, {"xgmm", "修改密码", "修改密码", "xgmm", "密"},
    {"gyxt", "系统帮助", "关于系统", "gyxt", "助"}, {"tcxt", "退出系统", "退出系统", "tcxt", "退"},
};

ui::ProgramFrameLayout yelkFrame() {
    const QColor tiles(0x8a, 0x5a, 0x2b);
    return {QStringLiteral("图书采购"), QString::fromUtf8(kLeaveQuestion), {}, QStringLiteral("采"), tiles,
            QColor(0xe8, 0xe0, 0xd4), kYelkMenus, kKeys, {}, {200, 200, 200}};
}

}  // namespace

MDI_main::MDI_main(const launch::SmallProgramSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(yelkFrame(), {db, oplog::LogProgram::Acquisitions, session.operatorName},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    // stb aliases the frame's first three panels, so MDIForm_Load can write into them.
    for (int i = 0; i < 3; ++i) stb[i] = panels()[i];
}

MDI_main::~MDI_main() = default;

void MDI_main::MDIForm_Load() {
    // The operator name and the present time from the platform clock are written into the three
    // panels.
    loadFrame([this] { ui::showOperatorLogin(*stb[0], *stb[1], *stb[2], m_session.operatorName, platform::clock().now()); });
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    try {
        openByKey(key);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// Keys that also have a menu entry (tsys, xgmm) hand over to runEntry under the menu's name. 采购打印
// opens the print form with no list chosen, unlike the three print entries. An unknown key does
// nothing.
void MDI_main::openByKey(const QString& key) {
    if (key == u"tsdg") {
        frm_tsdg form(m_db, m_session.operatorName, this);
        ui::execRead(form);
    } else if (key == u"tsys") {
        runEntry(QStringLiteral("tsdd"));
    } else if (key == u"cgdy") {
        // Opened without a list chosen.
        frm_cgdy form(m_db, m_session.libraryName, this);
        ui::execRead(form);
    } else if (key == u"xgmm") {
        runEntry(QStringLiteral("xgmx"));
    } else if (key == u"gyxt") {
        show_hlp();
    } else if (key == u"tcxt") {
        close();
    }
}

void MDI_main::runEntry(const QString& name) {
    // This also catches what openByKey throws when it is reached from the menu, where
    // Tlbr_ButtonClick is not on the path.
    try {
        if (name == u"tsdg") {
            openByKey(QStringLiteral("tsdg"));
        } else if (name == u"tsdd") {
            frm_tsys form(m_db, this);
            ui::execRead(form);
        } else if (name == u"dgqd" || name == u"ysqd" || name == u"wdqd") {
            frm_cgdy form(m_db, m_session.libraryName, this);
            // The entry name picks the list; of the three names, only wdqd falls through to
            // NotArrived.
            form.choose(name == u"dgqd"   ? acq::PurchaseList::Order
                        : name == u"ysqd" ? acq::PurchaseList::Acceptance
                                          : acq::PurchaseList::NotArrived);
            ui::execRead(form);
        } else if (name == u"xgmx") {
            forms::frm_xgmm dialog(m_session.connectString, m_session.userId, m_session.operatorName, this);
            ui::execRead(dialog);
        } else if (name == u"gyxt") {
            show_hlp();
        } else if (name == u"tcxt") {
            close();
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

}  // namespace folium::yelk
