/*
 * Builds the circulation main window on ProgramFrame from a menu table, a toolbar table and
 * colours. Menu clicks and toolbar clicks both end in runEntry by entry name. The toolbar goes
 * through keyEntry, which maps a button key to an entry and asks for a modal window. Form_Load
 * fills the status bar and runs three loan and reservation clean-ups inside loadFrame, and
 * available is the list of entry names runEntry handles.
 */
#include "mdi_main.h"

#include "frm_chvexa.h"
#include "circulation/vexa/frm_dzzgl.h"
#include "frm_fkcl.h"
#include "circulation/vexa/frm_lttj.h"
#include "circulation/vexa/frm_tscl.h"
#include "frm_tsyj.h"
#include "frm_vexa.h"
#include "frm_yjqd.h"
#include "common/forms/frm_xgmm.h"
#include "circulation/lending/startup_cleanup.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/main_window_parts.h"
#include "common/widgets/notices.h"

#include <QLabel>

namespace folium::vexa {

namespace {

// Each menu entry is a name, a caption and a keyboard shortcut; the names are what runEntry and
// available compare against.
const QList<ui::MenuTable> kVexaMenus = {
        {"lt", "流通(&B)",
         {{"vexa", "图书流通", "Ctrl+N"}, {"chvexa", "重号图书流通", "Ctrl+A"}, {"yyjs", "预约借书", "Ctrl+Y"},
          {"tclt", "退出流通", "Ctrl+Q"}}},
        {"gl", "管理 (&S)",
         {{"czsz", "读者证管理", "Ctrl+Z"}, {"cbs", "图书管理", "Ctrl+E"}, {"fkcl", "罚款处理", ""},
          {"xgmm", "修改密码", ""}}},
        {"tj", "统计(&T)", {{"lttj", "流通统计", ""}, {"yyqd", "预约回库图书", ""}}},
        {"bz", "帮助(&H)", {{"ljbz", "联机帮助", "Ctrl+H"}, {"gyxt", "关于系统", ""}}},
};

// The fourth field of each button holds a menu entry name, so key dzzcl leads to entry czsz.
const QList<ui::ToolbarKeyTable> kKeys = {
    {"vexa", "图书流通", "图书流通", "vexa", "借"},   {"dzzcl", "证件处理", "读者证处理", "czsz", "证"},
    {"tscl", "图书处理", "图书处理", "cbs", "书"},     {"fk", "罚款处理", "罚款处理", "fkcl", "罚"},
    {"lttj", "流通统计", "图书流通统计", "lttj", "统"}, {"xgmm", "修改密码", "修改密码", "xgmm", "密"},
    {"gyxt", "系统帮助", "关于本系统", "gyxt", "助"},  {"tcxt", "退出系统", "退出流通系统", "tclt", "退"},
};

ui::ProgramFrameLayout vexaFrame() {
    const QColor tiles(0x2e, 0x7d, 0x5b);
    // The frame gets the title, the leave question, the tile and background colours, both tables,
    // available as its entry filter, and four status panel widths.
    return {QStringLiteral("图书流通"), QString::fromUtf8(kLeaveQuestion), {}, QStringLiteral("流"), tiles,
            QColor(0xdd, 0xe8, 0xe0), kVexaMenus, kKeys, &MDI_main::available, {200, 200, 200, 200}};
}

}  // namespace

MDI_main::MDI_main(VexaSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(vexaFrame(), {db, oplog::LogProgram::Circulation, session.operatorName},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    // stb names the frame's first four status panels.
    for (int i = 0; i < 4; ++i) stb[i] = panels()[i];
}

MDI_main::~MDI_main() = default;

bool MDI_main::available(const QString& name) {
    static const QStringList built = {QStringLiteral("vexa"), QStringLiteral("chvexa"), QStringLiteral("yyjs"),
                                      QStringLiteral("tclt"), QStringLiteral("czsz"),   QStringLiteral("cbs"),
                                      QStringLiteral("fkcl"), QStringLiteral("xgmm"),   QStringLiteral("lttj"),
                                      QStringLiteral("yyqd"), QStringLiteral("ljbz"),   QStringLiteral("gyxt")};
    // Names missing from this list are skipped by runEntry.
    return built.contains(name);
}

void MDI_main::Form_Load() {
    loadFrame([this] {
        stb[0]->setText(QStringLiteral("　　授权用户：") + m_session.libraryName);
        ui::showOperatorLogin(*stb[1], *stb[2], *stb[3], m_session.operatorName, platform::clock().now());
        // The three clean-ups run in this order, after the status bar is filled.
        lending::clearDuplicatedLoans(m_db);
        lending::clearExpiredReservations(m_db);
        lending::clearCountersWithoutLoan(m_db);
    });
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    // A key that maps to no entry does nothing.
    if (const QString name = keyEntry(kKeys, key); !name.isEmpty()) runEntry(name, true);
}

void MDI_main::runEntry(const QString& name, bool forceModal) {
    if (!available(name)) return;
    try {
        if (name == u"vexa") {
            // Each window is built on the stack, run modally, and destroyed when exec returns.
            frm_vexa desk(m_session, this);
            desk.exec();
        } else if (name == u"yyjs") {
            frm_tsyj reservations(m_session, m_db, this);
            reservations.exec();
        } else if (name == u"yyqd") {
            frm_yjqd lists(m_session, m_db, this);
            lists.exec();
        } else if (name == u"chvexa") {
            frm_CHvexa desk(m_session, this);
            desk.exec();
        } else if (name == u"czsz") {
            circ::showReaderCards(this, m_db, m_session.cardLen);
        } else if (name == u"cbs") {
            // Beside the main window from the menu; the toolbar's button waits for it.
            circ::FrmTscl* search = circ::showBookSearch(this, m_db);
            // Only the toolbar reopens the search modally, and only if one was returned.
            if (forceModal && search) {
                search->hide();
                search->setModal(true);
                search->exec();
            }
        } else if (name == u"lttj") {
            circ::showCirculationStats(this, m_db, m_session.libraryName);
        } else if (name == u"fkcl") {
            frm_fkcl fines(m_session, m_db, this);
            fines.exec();
        } else if (name == u"xgmm") {
            forms::frm_xgmm dialog(m_session.connectString, m_session.userId, m_session.operatorName, this);
            ui::execRead(dialog);
        } else if (name == u"tclt") {
            // Closing goes through the frame's leave question.
            close();
        } else if (name == u"ljbz" || name == u"gyxt") {
            show_hlp();
        }
    } catch (const std::exception& e) {
        // Any std::exception from a window is reported, and the main window stays open.
        ui::showFailure(e);
    }
}

}  // namespace folium::vexa
