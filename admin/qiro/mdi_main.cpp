/*
 * Builds the administration program's main frame from a menu table, a toolbar-key table and a
 * frame layout, and routes every menu entry and toolbar key through runEntry. runEntry first asks
 * available, then offers the name to the user windows and the data windows, and only then walks
 * its own chain, where most windows get Form_Load before ui::execRead shows them modally. Any
 * std::exception raised while a window opens ends as an info message, and the main frame stays
 * open. The constructor copies the frame's first three status panels into stb, which Form_Load
 * fills with the operator's name and the current time.
 */
#include "mdi_main.h"

#include "data_menu.h"
#include "frm_jqsz.h"
#include "frm_ltcs.h"
#include "frm_number_length.h"
#include "frm_zt.h"
#include "upkeep_windows.h"
#include "user_windows.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/frm_xgmm.h"
#include "common/platform/clock.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/main_window_parts.h"
#include "common/widgets/notices.h"

#include <QLabel>

namespace folium::qiro {

namespace {

// Each menu is a key, a caption with its accelerator and its entries; each entry is a name, a
// caption and an optional shortcut such as "Ctrl+N".
const QList<ui::MenuTable> kQiroMenus = {
        {"bm", "编目管理(&B)",
         {{"tmcd", "条码长度设置", ""}, {"lxfwq", "联机服务器管理", ""}, {"zzm", "著者码管理", ""},
          {"marc", "MARC模板管理", ""}, {"fl", "计算机辅助分类管理", ""}, {"srf", "设置默认输入法", ""},
          {"tcxt", "退出系统", ""}}},
        {"lt", "流通管理(&L)",
         {{"dzzcd", "读者证长度设置", ""}, {"wxzt", "定义文献状态", ""}, {"pxg", "数据批修改", ""},
          {"scfk", "删除罚款记录", ""}, {"scls", "删除流通记录", ""}, {"tj", "图书剔旧", ""},
          {"jqsz", "假期设置", ""}, {"ltcs", "流通参数", "Ctrl+N"}}},
        {"sj", "数据管理 (&G)",
         {{"sjbf", "数据备份", "Ctrl+Z"}, {"sjhf", "数据恢复", "Ctrl+E"}, {"xtwh", "系统维护", ""},
          {"csh", "系统初始化", ""}, {"sqm", "修改维护授权码", ""}}},
        {"yh", "用户与安全(&U)", {{"yhgl", "用户管理", ""}, {"xtrz", "系统日志", ""}, {"xgmm", "修改密码", ""}}},
        {"bz", "帮助(&H)", {{"ljbz", "联机帮助", "Ctrl+H"}, {"gyxt", "关于系统", ""}}},
};

// Tlbr_ButtonClick looks a pressed key up in this table through keyEntry; in every row shown, the
// key and the fourth field are the same name.
const QList<ui::ToolbarKeyTable> kKeys = {
    {"tmcd", "条码长度", "设置图书条码长度", "tmcd", "码"}, {"dzzcd", "证号长度", "设置读者证号长度", "dzzcd", "证"},
    {"ltcs", "流通参数", "设置流通参数", "ltcs", "参"},     {"pxg", "数据修改", "数据批修改", "pxg", "改"},
    {"scfk", "罚款管理", "管理罚款记录", "scfk", "罚"},     {"yhgl", "用户管理", "用户管理", "yhgl", "户"},
    {"xgmm", "修改密码", "修改密码", "xgmm", "密"},         {"gyxt", "系统帮助", "系统帮助", "gyxt", "助"},
    {"tcxt", "退出系统", "退出系统", "tcxt", "退"},
};

// The frame gets the two tables and MDI_main::available as well as its caption, the leave question
// and its colours.
ui::ProgramFrameLayout qiroFrame() {
    const QColor tiles(0x5b, 0x4e, 0x8c);
    return {QStringLiteral("系统管理"), QString::fromUtf8(kLeaveQuestion), {}, QStringLiteral("管"), tiles,
            QColor(0xe2, 0xdf, 0xec), kQiroMenus, kKeys, &MDI_main::available, {200, 200, 200}};
}

}  // namespace

// Menu activations reach runEntry and toolbar keys reach Tlbr_ButtonClick; the log context records
// the Administration program and the session's operator name, and it reports failures through
// showPlainFailure.
MDI_main::MDI_main(QiroSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(qiroFrame(), {db, oplog::LogProgram::Administration, session.operatorName, ui::showPlainFailure},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    // Form_Load reads stb[0] to stb[2], so the frame must offer at least three panels before it
    // runs.
    for (int i = 0; i < 3; ++i) stb[i] = panels()[i];
}

MDI_main::~MDI_main() = default;

// An entry exists if it is one of the ten names runEntry's own chain opens, or if the upkeep,
// user-window or data predicates claim it; runEntry returns at once for any other name.
bool MDI_main::available(const QString& name) {
    static const QStringList built = {QStringLiteral("tmcd"), QStringLiteral("dzzcd"), QStringLiteral("ltcs"),
                                      QStringLiteral("wxzt"), QStringLiteral("jqsz"),  QStringLiteral("srf"),
                                      QStringLiteral("tcxt"), QStringLiteral("xgmm"),  QStringLiteral("ljbz"),
                                      QStringLiteral("gyxt")};
    return built.contains(name) || isUpkeepEntry(name) || isUserWindowEntry(name) || isDataEntry(name);
}

void MDI_main::Form_Load() {
    // The callback writes the login line into the three panels with the clock's current time.
    loadFrame([this] { ui::showOperatorLogin(*stb[0], *stb[1], *stb[2], m_session.operatorName, platform::clock().now()); });
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    // A key with no row in kKeys gives an empty name, and then nothing runs.
    if (const QString name = keyEntry(kKeys, key); !name.isEmpty()) runEntry(name);
}

// The order matters: openUserWindow and openDataWindow return true when they took the name, so a
// name either of them takes never reaches the chain below.
void MDI_main::runEntry(const QString& name) {
    if (!available(name)) return;
    try {
        if (openUserWindow(name, m_db, this)) return;
        if (openDataWindow(name, m_session, m_db, this)) return;
        // The two length entries share one window, which is told which number length to edit: tmcd
        // gives BookBarcode and dzzcd gives ReaderCard.
        if (name == u"tmcd" || name == u"dzzcd") {
            FrmNumberLength window(name == u"tmcd" ? db::NumberLength::BookBarcode : db::NumberLength::ReaderCard,
                                   m_db, this);
            window.Form_Load();
            ui::execRead(window);
        } else if (name == u"ltcs") {
            frm_ltcs window(m_db, this);
            window.Form_Load();
            ui::execRead(window);
        } else if (name == u"wxzt") {
            frm_zt window(m_db, this);
            window.Form_Load();
            ui::execRead(window);
        } else if (name == u"jqsz") {
            frm_jqsz window(m_db, this);
            window.Form_Load();
            ui::execRead(window);
        } else if (name == u"xgmm") {
            // The password dialog gets no Form_Load call; it is built from the session's connect
            // string, user id and operator name.
            forms::frm_xgmm dialog(m_session.connectString, m_session.userId, m_session.operatorName, this);
            ui::execRead(dialog);
        } else if (isUpkeepEntry(name)) {
            openUpkeepWindow(name, m_session, m_db, this);
        } else if (name == u"srf") {
            ui::openInputMethodSettings();
        } else if (name == u"tcxt") {
            // Closes this main frame.
            close();
        } else if (name == u"ljbz" || name == u"gyxt") {
            // 联机帮助 and 关于系统 both open the same help.
            show_hlp();
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

}  // namespace folium::qiro
