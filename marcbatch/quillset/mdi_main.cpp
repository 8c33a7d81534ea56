/*
 * The MARC tools' main window, built on ProgramFrame from a menu table and a toolbar table. Menu
 * clicks reach runEntry by entry name. Toolbar clicks reach Tlbr_ButtonClick by key, which maps
 * the key to its entry name and runs that entry the same way. runEntry first checks available,
 * then opens the entry's window modally and shows any exception from it as a message, so the main
 * window stays open.
 */
#include "mdi_main.h"

#include "frm_exprtcat.h"
#include "frm_fileincise.h"
#include "frm_mrctools.h"
#include "frm_mrcunite.h"
#include "frm_out.h"
#include "frm_mrcedit.h"
#include "frm_taoluwh.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/main_window_parts.h"
#include "common/widgets/notices.h"

#include <QLabel>

namespace folium::quillset {

namespace {

// Each entry is {name, caption, shortcut}; runEntry and available compare these names.
const QList<ui::MenuTable> kQuillsetMenus = {
        {"sj", "MARC数据管理(&M)",
         {{"bmsz", "MARC编辑器", ""}, {"ljfwq", "MARC数据导入", ""}, {"dcmrc", "MARC数据导出", ""},
          {"fzfl", "联机检索客户端", ""}, {"srf", "设置默认输入法", ""}, {"tcxt", "退出系统", ""}}},
        {"wj", "MARC文件管理(&F)", {{"dzzcdsz", "分割MARC文件", ""}, {"gczt", "合并MARC文件", ""}}},
        {"bm", "编目数据管理(&G)",
         {{"czsz", "书目数据维护", "Ctrl+Z"}, {"exportcata", "导出书目数据", ""}, {"cbs", "清空临时库", "Ctrl+E"}}},
        {"bz", "帮助(&H)", {{"ljbz", "联机帮助", "Ctrl+H"}, {"gyxt", "关于系统", ""}}},
};

// The fourth field names the menu entry a button runs; for example, key "ltcs" runs "dcmrc".
const QList<ui::ToolbarKeyTable> kKeys = {
    {"tmcd", "Marc编辑器", "Marc编辑器", "bmsz", "编"},
    {"ljjs", "联机检索", "Z39.50客户端联机检索", "fzfl", "检"},
    {"dzzcd", "导入Marc", "导入Marc文件数据到Tarvi图书文献管理系统", "ljfwq", "入"},
    {"ltcs", "导出Marc", "导出Tarvi图书文献管理系统数据到Marc文件", "dcmrc", "出"},
    {"pxg", "分割文件", "分割Marc文件", "dzzcdsz", "分"},
    {"scfk", "合并文件", "合并Marc文件", "gczt", "合"},
    {"yhgl", "编目维护", "维护编目数据", "czsz", "维"},
    {"gyxt", "系统帮助", "系统帮助", "gyxt", "助"},
    {"tcxt", "退出系统", "退出系统", "tcxt", "退"},
};

ui::ProgramFrameLayout quillsetFrame() {
    const QColor tiles(0x2e, 0x6b, 0x5e);
    // available is handed to the frame alongside the menus and toolbar.
    return {QStringLiteral("Marc工具"), QString::fromUtf8(kLeaveQuestion), {}, QStringLiteral("M"), tiles,
            QColor(0xdc, 0xe8, 0xe4), kQuillsetMenus, kKeys, &MDI_main::available, {240, 180, 180, 180}};
}

}  // namespace

MDI_main::MDI_main(QuillsetSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(quillsetFrame(), {db, oplog::LogProgram::MarcTools, session.operatorName, ui::showPlainFailure},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    // stb keeps the frame's first four panels in header order (library, operator, date, time), so
    // panels() must hold at least four.
    for (int i = 0; i < 4; ++i) stb[i] = panels()[i];
}

MDI_main::~MDI_main() = default;

// Each window that joins the program adds its entry here and its opening to runEntry.
bool MDI_main::available(const QString& name) {
    static const QStringList built = {QStringLiteral("bmsz"),    QStringLiteral("ljfwq"), QStringLiteral("dzzcdsz"),
                                      QStringLiteral("gczt"),    QStringLiteral("srf"),   QStringLiteral("tcxt"),
                                      QStringLiteral("fzfl"), QStringLiteral("czsz"), QStringLiteral("cbs"),
                                      QStringLiteral("ljbz"),    QStringLiteral("gyxt")};
    // These two export entries pass without being in the built list; any name in neither is
    // unavailable.
    if (name == u"dcmrc" || name == u"exportcata") return true;  // the catalogue exports
    return built.contains(name);
}

void MDI_main::Form_Load() {
    // The status bar is filled inside loadFrame's callback.
    loadFrame([this] {
        stb[0]->setText(m_session.libraryName);
        ui::showOperatorLogin(*stb[1], *stb[2], *stb[3], m_session.operatorName, platform::clock().now());
    });
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    // An unknown key gives an empty name, and nothing runs.
    if (const QString name = keyEntry(kKeys, key); !name.isEmpty()) runEntry(name);
}

void MDI_main::runEntry(const QString& name) {
    // Each available name has a branch below; unavailable names return before any window is made.
    if (!available(name)) return;
    try {
        if (name == u"bmsz" || name == u"ljfwq") {
            frm_MrcTools window(m_session, m_db, this);
            // The import mode is set before exec, so "ljfwq" opens the editor's window already
            // switched to import.
            if (name == u"ljfwq") window.setImportMode();
            window.exec();
        } else if (name == u"dzzcdsz") {
            frm_FileIncise window(this);
            window.exec();
        } else if (name == u"gczt") {
            frm_MrcUnite window(this);
            window.exec();
        } else if (name == u"dcmrc") {
            frm_out window(m_db, this);
            ui::execRead(window);
        } else if (name == u"exportcata") {
            Frm_ExprtCat window(m_session, m_db, this);
            ui::execRead(window);
        } else if (name == u"fzfl") {
            frm_MrcEdit window(m_session, m_db, this);
            ui::execRead(window);
        } else if (name == u"czsz" || name == u"cbs") {
            frm_taoluwh window(m_session, m_db, this);
            // The warning shows and Option2 is checked before exec, so the window opens with
            // emptying selected.
            if (name == u"cbs") window.Option2_Click();  // its warning before the window shows
            window.exec();
        } else if (name == u"srf") {
            ui::openInputMethodSettings();
        } else if (name == u"tcxt") {
            close();
        } else if (name == u"ljbz" || name == u"gyxt") {
            show_hlp();
        }
    } catch (const std::exception& e) {
        // Any failure from any window is reported as an information message.
        ui::dialogs().info(folium::describe(e));
    }
}

}  // namespace folium::quillset
