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

#include "common/artwork/tile.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/oplog/operation_log.h"
#include "common/platform/clock.h"
#include "common/widgets/help_file.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace folium::vexa {

namespace {

struct Entry {
    const char* name;
    const char* caption;
    const char* shortcut;
};

struct Menu {
    const char* name;
    const char* caption;
    QList<Entry> entries;  // a name of "-" is a separator
};

const QList<Menu>& menus() {
    static const QList<Menu> all = {
        {"lt", "流通(&B)",
         {{"vexa", "图书流通", "Ctrl+N"}, {"-", "", ""}, {"chvexa", "重号图书流通", "Ctrl+A"}, {"-", "", ""},
          {"yyjs", "预约借书", "Ctrl+Y"}, {"-", "", ""}, {"tclt", "退出流通", "Ctrl+Q"}}},
        {"gl", "管理 (&S)",
         {{"czsz", "读者证管理", "Ctrl+Z"}, {"-", "", ""}, {"cbs", "图书管理", "Ctrl+E"}, {"-", "", ""},
          {"fkcl", "罚款处理", ""}, {"-", "", ""}, {"xgmm", "修改密码", ""}}},
        {"tj", "统计(&T)", {{"lttj", "流通统计", ""}, {"-", "", ""}, {"yyqd", "预约回库图书", ""}}},
        {"bz", "帮助(&H)", {{"ljbz", "联机帮助", "Ctrl+H"}, {"-", "", ""}, {"gyxt", "关于系统", ""}}},
    };
    return all;
}

struct Key {
    const char* key;
    const char* caption;
    const char* tip;
    const char* entry;  // the menu entry it runs
    const char* glyph;
};

const Key kKeys[] = {
    {"vexa", "图书流通", "图书流通", "vexa", "借"},   {"dzzcl", "证件处理", "读者证处理", "czsz", "证"},
    {"tscl", "图书处理", "图书处理", "cbs", "书"},     {"fk", "罚款处理", "罚款处理", "fkcl", "罚"},
    {"lttj", "流通统计", "图书流通统计", "lttj", "统"}, {"xgmm", "修改密码", "修改密码", "xgmm", "密"},
    {"gyxt", "系统帮助", "关于本系统", "gyxt", "助"},  {"tcxt", "退出系统", "退出流通系统", "tclt", "退"},
};

const QColor kTileColour(0x2e, 0x7d, 0x5b);

}  // namespace

MDI_main::MDI_main(VexaSession& session, db::Database& db, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("MDI_main"));
    setWindowTitle(QStringLiteral("图书流通"));
    setWindowIcon(ui::tileIcon(kTileColour, QStringLiteral("流"), {16, 32, 48}));
    m_endProcess = [] { QCoreApplication::exit(0); };
    auto* workspace = new QMdiArea(this);
    workspace->setObjectName(QStringLiteral("MDIClient"));
    workspace->setBackground(QColor(0xdd, 0xe8, 0xe0));
    setCentralWidget(workspace);
    buildMenus();
    buildToolbar();
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stb"));
    setStatusBar(bar);
    for (int i = 0; i < 4; ++i) {
        stb[i] = new QLabel(bar);
        stb[i]->setObjectName(QStringLiteral("stb_%1").arg(i + 1));
        stb[i]->setMinimumWidth(200);
        stb[i]->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(stb[i]);
    }
    resize(1024, 700);
}

MDI_main::~MDI_main() = default;

bool MDI_main::available(const QString& name) const {
    static const QStringList built = {QStringLiteral("vexa"), QStringLiteral("chvexa"), QStringLiteral("yyjs"),
                                      QStringLiteral("tclt"), QStringLiteral("czsz"),   QStringLiteral("cbs"),
                                      QStringLiteral("fkcl"), QStringLiteral("xgmm"),   QStringLiteral("lttj"),
                                      QStringLiteral("yyqd"), QStringLiteral("ljbz"),   QStringLiteral("gyxt")};
    return built.contains(name);
}

void MDI_main::buildMenus() {
    for (const Menu& def : menus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(QString::fromLatin1(def.name));
        m_menus.insert(menu->objectName(), menu);
        for (const Entry& e : def.entries) {
            if (QByteArray(e.name) == "-") {
                menu->addSeparator();
                continue;
            }
            const QString name = QString::fromLatin1(e.name);
            QAction* action = menu->addAction(QString::fromUtf8(e.caption));
            action->setObjectName(name);
            if (*e.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            action->setEnabled(available(name));
            connect(action, &QAction::triggered, this, [this, name] { runEntry(name); });
            m_entries.insert(name, action);
        }
    }
}

void MDI_main::buildToolbar() {
    Tlbr = addToolBar(QStringLiteral("Tlbr"));
    Tlbr->setObjectName(QStringLiteral("Tlbr"));
    Tlbr->setMovable(false);
    Tlbr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Tlbr->setIconSize(QSize(32, 32));
    for (const Key& k : kKeys) {
        Tlbr->addSeparator();
        const QString key = QString::fromLatin1(k.key);
        QAction* action = Tlbr->addAction(QString::fromUtf8(k.caption));
        action->setToolTip(QString::fromUtf8(k.tip));
        action->setIcon(ui::tileIcon(kTileColour, QString::fromUtf8(k.glyph), {32}));
        action->setEnabled(available(QString::fromLatin1(k.entry)));
        connect(action, &QAction::triggered, this, [this, key] { Tlbr_ButtonClick(key); });
        if (auto* button = qobject_cast<QToolButton*>(Tlbr->widgetForAction(action))) {
            button->setObjectName(key);
            m_buttons.insert(key, button);
        }
    }
}

void MDI_main::Form_Load() {
    try {
        const QDateTime now = platform::clock().now();
        stb[0]->setText(QStringLiteral("　　授权用户：") + m_session.libraryName);
        stb[1]->setText(QStringLiteral("操作员：") + m_session.operatorName);
        stb[2]->setText(QStringLiteral("登录日期：") + now.date().toString(QStringLiteral("yyyy-MM-dd")));
        stb[3]->setText(QStringLiteral("登录时间：") + now.time().toString(QStringLiteral("HH:mm:ss")));
        lending::clearDuplicatedLoans(m_db);
        lending::clearExpiredReservations(m_db);
        oplog::WriteLog(m_db, oplog::LogProgram::Circulation, m_session.operatorName, oplog::LogAction::Enter);
    } catch (const db::DbError& e) {
        ui::dialogs().info(e.message());
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromUtf8(e.what()));
    }
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    for (const Key& k : kKeys)
        if (key == QLatin1String(k.key)) runEntry(QString::fromLatin1(k.entry), true);
}

void MDI_main::runEntry(const QString& name, bool forceModal) {
    if (!available(name)) return;
    try {
        if (name == u"vexa") {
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
            dialog.exec();
        } else if (name == u"tclt") {
            close();
        } else if (name == u"ljbz" || name == u"gyxt") {
            show_hlp();
        }
    } catch (const db::DbError& e) {
        ui::dialogs().info(e.message());
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromUtf8(e.what()));
    }
}

void MDI_main::show_hlp() { ui::showHelpFile(); }

void MDI_main::closeEvent(QCloseEvent* event) {
    if (m_leaving) {
        event->accept();
        return;
    }
    if (ui::dialogs().messageBox(QString::fromUtf8(kLeaveQuestion), {}, ui::Icon::Information, ui::Buttons::YesNo) !=
        ui::Button::Yes) {
        event->ignore();
        return;
    }
    try {
        oplog::WriteLog(m_db, oplog::LogProgram::Circulation, m_session.operatorName, oplog::LogAction::Leave);
    } catch (const db::DbError& e) {
        ui::dialogs().info(e.message());
    }
    m_leaving = true;
    event->accept();
    m_endProcess();
}

}  // namespace folium::vexa
