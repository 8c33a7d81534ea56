/*
 * Builds the reader program's main window on the shared program frame. Menu tables and toolbar
 * keys become actions, and both a menu click and a toolbar key end in runEntry. runEntry opens the
 * matching form with a FormContext of this window, the session and the database. Form_Load fills
 * the status bar and loads the operator's input template. Leaving removes the photo transfer file
 * and then quits the application.
 */
#include "mdi_main.h"

#include "forms.h"
#include "readers/forms/import_wizard.h"
#include "jimu_session.h"
#include "common/widgets/notices.h"
#include "common/forms/select_barcode_font.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "readers/records/photo.h"
#include "readers/records/reader_template.h"
#include "common/platform/clock.h"
#include "common/platform/starter.h"
#include "common/widgets/main_window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace folium::jimu {

namespace {

// Each entry is an action's object name, caption and shortcut; runEntry dispatches on these object
// names, so a renamed entry must be renamed there as well.
const QList<ui::MenuTable> kJimuMenus = {
        {"dzgl", "读者管理(&B)", {{"jimu", "读者管理(&G)", "Ctrl+N"}, {"drdz", "导入读者资料", ""},
                                  {"tcdz", "退出读者管理", "Ctrl+Q"}}},
        {"dy", "打印(&D)", {{"dydzz", "打印读者证", "Ctrl+D"}, {"dydzqd", "打印读者清单", "Ctrl+G"},
                            {"bbdzz", "补办读者证", ""}}},
        {"sz", "设置(&S)", {{"dzlxsz", "读者类型设置", "Ctrl+Z"}, {"dzdwsz", "读者单位设置", "Ctrl+E"},
                            {"lrmb", "录入模板设置", "Ctrl+P"}, {"srf", "设置默认输入法", ""},
                            {"setfnt", "设置条码字体", ""}, {"xgmm", "修改密码", ""}}},
        {"bz", "帮助(&H)", {{"ljbz", "联机帮助", "Ctrl+H"}, {"gyxt", "关于系统", ""}}},
};

const QList<ui::ToolbarKeyTable>& toolbarKeys() {
    // The fourth field of each key is the name of a menu entry, e.g. zubo runs jimu and dysz runs
    // tcdz, so a key goes through the same runEntry checks as its menu entry; the static is built
    // on the first call.
    static const QList<ui::ToolbarKeyTable> keys = {
        {"zubo", "读者管理", nullptr, "jimu", "读"},   {"dzzdy", "打印书证", nullptr, "dydzz", "证"},
        {"bbz", "补办书证", nullptr, "bbdzz", "补"},   {"dzqd", "读者清单", nullptr, "dydzqd", "单"},
        {"dzdw", "读者单位", nullptr, "dzdwsz", "位"}, {"dzlx", "读者类型", nullptr, "dzlxsz", "类"},
        {"dzmb", "录入模板", nullptr, "lrmb", "模"},   {"xgmm", "修改密码", nullptr, "xgmm", "密"},
        {"gyxt", "系统帮助", nullptr, "ljbz", "助"},   {"dysz", "退出系统", nullptr, "tcdz", "退"},
    };
    return keys;
}

// The frame gives the menus and the toolbar; the workspace and the status bar are the window's own.
ui::ProgramFrameLayout jimuFrame() {
    ui::ProgramFrameLayout frame{QStringLiteral("读者管理"), QString::fromUtf8(kLeaveQuestion), {},
                                QStringLiteral("读"), QColor(0x2e, 0x7d, 0x5b)};
    frame.menus = kJimuMenus;
    frame.keys = toolbarKeys();
    frame.standardSize = false;
    return frame;
}

// A failure of a log row is the log's notice; nothing else is shown.
void ignoreLogFailure(const std::exception&) {}

}  // namespace

MDI_main::MDI_main(JimuSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(jimuFrame(), {db, oplog::LogProgram::Readers, session.operatorName, ignoreLogFailure},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    // Ending the program quits the Qt event loop.
    setEndProcess([] { QCoreApplication::quit(); });
    // Leaving removes the photo transfer file that frmpzp and the photo operations write.
    setLeaving([] { readers::RemoveTransferFile(); });
    m_workspace = new QMdiArea(this);
    m_workspace->setBackground(QColor(0xe8, 0xee, 0xe9));
    setCentralWidget(m_workspace);
    stbLibrary = new QLabel(this);
    stbOperator = new QLabel(this);
    stbDate = new QLabel(this);
    stbTime = new QLabel(this);
    // Each label has stretch 1, so the four share the status bar width equally.
    for (QLabel* label : {stbLibrary, stbOperator, stbDate, stbTime}) statusBar()->addWidget(label, 1);
}

MDI_main::~MDI_main() = default;

void MDI_main::Form_Load() {
    loadFrame([this] {
        const QDateTime now = platform::clock().now();
        stbLibrary->setText(QStringLiteral("授权用户：") + m_session.libraryName);
        ui::showOperatorLogin(*stbOperator, *stbDate, *stbTime, m_session.operatorName, now);
        try {
            // A false result means the template is malformed and gets its own notice; an exception
            // gets the failure notice. Neither stops the rest of the load.
            if (!readers::LoadReaderTemplate(m_db, m_session.userId, now.date(), &m_session.readerTemplate))
                ui::dialogs().info(QStringLiteral("读者模板格式错误。"));
        } catch (const std::exception& e) {
            ui::showFailure(e);
        }
    });
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    // A key with no menu entry gives an empty name and does nothing.
    if (const QString name = keyEntry(toolbarKeys(), key); !name.isEmpty()) runEntry(name);
}

void MDI_main::runEntry(const QString& name) {
    // Missing and disabled actions are ignored, so a toolbar key cannot open a form whose menu
    // entry is disabled.
    if (QAction* action = entry(name); !action || !action->isEnabled()) return;
    FormContext context{this, m_session, m_db};
    if (name == u"jimu") {
        // The wait cursor is set before the reader editor opens; changeEvent takes it off when
        // this window is active again.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        openReaderEditor(context);
    } else if (name == u"drdz") {
        import_forms::openReaderImportWizard(m_db, m_session.operatorName, this);
    } else if (name == u"tcdz") {
        close();
    } else if (name == u"dydzz") {
        openCardDialog(context);
    } else if (name == u"dydzqd") {
        openReaderListDialog(context);
    } else if (name == u"bbdzz") {
        openReissueForm(context);
    } else if (name == u"dzlxsz") {
        openTypeList(context);
    } else if (name == u"dzdwsz") {
        openUnitList(context);
    } else if (name == u"lrmb") {
        openTemplateForm(context);
    } else if (name == u"srf") {
        ui::openInputMethodSettings();
    } else if (name == u"setfnt") {
        forms::SelectBarcodeFont(m_session.fontChoice);
    } else if (name == u"xgmm") {
        openPasswordDialog(context);
    } else if (name == u"ljbz" || name == u"gyxt") {
        // Both help entries open the same help.
        show_hlp();
    }
}

void MDI_main::changeEvent(QEvent* event) {
    // Activated again after a form: the pointer returns to the arrow.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    QMainWindow::changeEvent(event);
}

}  // namespace folium::jimu
