/*
 * Builds the launcher's main window: menus and a toolbar for changing user, the backup reminder,
 * help and exit, a program list over a drawn backdrop, and a status bar showing the module's
 * session. A click or Enter on a list item looks the program up by its key and starts it. Handlers
 * run through runHandler with the module. Closing may ask a backup question, and a Yes keeps the
 * window open.
 */
#include "frm_main.h"

#include "artwork.h"
#include "launcher/session/backup_reminder.h"
#include "frm_login.h"
#include "frm_prt.h"
#include "main_function.h"
#include "launcher/session/program_list.h"
#include "launcher/session/program_start.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/settings/store.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace folium::launcher {

namespace {

// The area behind the program list, with the window's backdrop.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBackdrop(painter, rect());
    }
};

// Items carry the program's key under this role; Lsv_Start finds the program by that key, not by
// its caption.
constexpr int kKeyRole = Qt::UserRole;

}  // namespace

// The window gets minimise and close buttons but no maximise; its size is fixed further down.
Frm_main::Frm_main(MainFunction& module, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_module(module) {
    setObjectName(QStringLiteral("Frm_main"));
    setWindowTitle(QStringLiteral("Kavio图书文献综合管理系统"));
    setWindowIcon(launcherIcon());
    // Menus.
    QMenu* operate = menuBar()->addMenu(QStringLiteral("操作(&C)"));
    ggyh = operate->addAction(QStringLiteral("更改用户"));
    ggyh->setObjectName(QStringLiteral("ggyh"));
    operate->addSeparator();
    bfsz = operate->addAction(QStringLiteral("设置备份提示"));
    bfsz->setObjectName(QStringLiteral("bfsz"));
    operate->addSeparator();
    tcxt = operate->addAction(QStringLiteral("退出系统"));
    tcxt->setObjectName(QStringLiteral("tcxt"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    guanyu = help->addAction(QStringLiteral("关于本系统"));
    guanyu->setObjectName(QStringLiteral("guanyu"));
    connect(ggyh, &QAction::triggered, this, &Frm_main::ggyh_Click);
    connect(bfsz, &QAction::triggered, this, &Frm_main::bfsz_Click);
    connect(tcxt, &QAction::triggered, this, &Frm_main::tcxt_Click);
    connect(guanyu, &QAction::triggered, this, &Frm_main::guanyu_Click);

    // Toolbar: change user, help, exit, with separators between them.
    Tlbr = addToolBar(QStringLiteral("Tlbr"));
    Tlbr->setObjectName(QStringLiteral("Tlbr"));
    Tlbr->setMovable(false);
    Tlbr->setFloatable(false);
    Tlbr->setIconSize(QSize(24, 24));
    Tlbr->setContextMenuPolicy(Qt::PreventContextMenu);
    // Each toolbar entry holds the object name for the action and its button, a tooltip, a
    // toolbarIcon number and a slot; the help button runs the same handler as the About menu item.
    const struct {
        const char* key;
        QString tip;
        int image;
        void (Frm_main::*slot)();
    } buttons[] = {
        {"ggyh", QStringLiteral("更改当前登录的用户"), 1, &Frm_main::ggyh_Click},
        {"bz", QStringLiteral("系统帮助"), 2, &Frm_main::guanyu_Click},
        {"tcxt", QStringLiteral("退出系统"), 3, &Frm_main::tcxt_Click},
    };
    // Separators go only between buttons, never before the first one.
    bool first = true;
    for (const auto& button : buttons) {
        if (!first) Tlbr->addSeparator();
        first = false;
        QAction* action = Tlbr->addAction(toolbarIcon(button.image), button.tip);
        action->setObjectName(QString::fromLatin1(button.key));
        action->setToolTip(button.tip);
        connect(action, &QAction::triggered, this, button.slot);
        if (QWidget* widget = Tlbr->widgetForAction(action))
            widget->setObjectName(QString::fromLatin1(button.key));
    }

    // Program list over the backdrop.
    auto* backdrop = new Backdrop(this);
    Lsv = new QListWidget(backdrop);
    Lsv->setObjectName(QStringLiteral("Lsv"));
    Lsv->setViewMode(QListView::IconMode);
    Lsv->setIconSize(QSize(32, 32));
    // Each icon sits in a 76×66 cell, and items wrap into rows as the width allows.
    Lsv->setGridSize(QSize(76, 66));
    Lsv->setMovement(QListView::Static);
    Lsv->setResizeMode(QListView::Adjust);
    Lsv->setWrapping(true);
    Lsv->setWordWrap(true);
    Lsv->setSpacing(0);
    Lsv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lsv->setSelectionMode(QAbstractItemView::SingleSelection);
    Lsv->setFrameShape(QFrame::NoFrame);
    // A transparent list and viewport let the backdrop show through behind the white captions.
    Lsv->setStyleSheet(QStringLiteral(
        "QListWidget { background: transparent; color: white; }"
        "QListWidget::item:selected { background: rgba(255,255,255,60); border-radius: 4px; }"));
    Lsv->viewport()->setAutoFillBackground(false);
    Lsv->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(backdrop);
    listLayout->setContentsMargins(6, 6, 6, 6);
    listLayout->addWidget(Lsv);
    setCentralWidget(backdrop);
    // One start per user action: the click starts; the double click that follows
    // a click adds nothing; Enter starts the selected item.
    connect(Lsv, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Lsv->setCurrentItem(item);
        Lsv_Start();
    });

    // Status bar: library, operator, time of login.
    stb = statusBar();
    stb->setObjectName(QStringLiteral("stb"));
    stb->setSizeGripEnabled(false);
    // The three panels share the bar's width 3:2:3, so in the 480-pixel window the library and
    // time panels get about 180 pixels each and the operator about 120, less margins.
    const int stretches[] = {3, 2, 3};
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel(stb);
        panels[i]->setObjectName(QStringLiteral("stb_panel%1").arg(i + 1));
        stb->addWidget(panels[i], stretches[i]);
    }

    setFixedSize(480, 281);
    // Centred on the primary screen's free area; without a primary screen the window stays where
    // the system puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The list is filled through runHandler, like every handler below.
    runHandler(m_module, [this] { FillProgramList(); });
}

void Frm_main::FillProgramList() {
    // Cleared first, so a refill does not repeat items.
    Lsv->clear();
    for (const ProgramItem& program : programList()) {
        auto* item = new QListWidgetItem(programIcon(program.index, program.caption), program.caption);
        item->setData(kKeyRole, program.key);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Items are only selectable and enabled, so their captions cannot be edited.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        Lsv->addItem(item);
    }
}

// Runs on each activation and after a change of user, so the panels follow the module's current
// session.
void Frm_main::ShowStatus() {
    const OperatorSession& session = m_module.session;
    panels[0]->setText(QStringLiteral("用户：") + session.libraryName);
    panels[1]->setText(QStringLiteral("操作员：") + session.operatorName);
    // The time of the login, not of the window's last activation.
    panels[2]->setText(QStringLiteral("登录时间：") + session.loginTime.toString(QStringLiteral("HH:mm:ss")));
}

void Frm_main::Lsv_Start() {
    QListWidgetItem* item = Lsv->currentItem();
    // Nothing starts when there is no current item, when that item is not selected, or when its
    // key is unknown.
    if (!item || !item->isSelected()) return;
    const ProgramItem* program = findProgram(item->data(kKeyRole).toString());
    if (!program) return;
    // The setting is fetched only if startItem asks for it; any non-empty message from the start
    // is shown.
    runHandler(m_module, [&] {
        const StartOutcome outcome = startItem(*program, m_module.session, m_module.gConnectString,
                                               [this] { return m_module.GetSet(QString::fromLatin1(settings::kFolium)); });
        if (!outcome.message.isEmpty())
            ui::dialogs().messageBox(outcome.message, outcome.title, ui::Icon::Information);
    });
}

void Frm_main::ggyh_Click() {
    runHandler(m_module, [this] {
        // The connection is reopened for the login, whose done closes it again whatever the
        // outcome.
        m_module.OpenConnection();
        frm_login login(m_module, this);
        login.exec();
        if (!m_module.ended()) ShowStatus();
    });
}

void Frm_main::bfsz_Click() {
    runHandler(m_module, [this] {
        FrmPrt dialog(m_module, this);
        // The dialog is built first and shown only if the module has not ended meanwhile.
        if (!m_module.ended()) dialog.exec();
    });
}

void Frm_main::guanyu_Click() {
    runHandler(m_module, [this] { m_module.show_hlp(); });
}

void Frm_main::tcxt_Click() {
    // Goes through closeEvent, so the backup question can still keep the window open.
    close();
}

bool Frm_main::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) ShowStatus();
    return QMainWindow::event(event);
}

bool Frm_main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Lsv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter start the selected item and are consumed; every other key reaches the
        // list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Lsv_Start();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Frm_main::closingAllowed() {
    // Once the module has ended, the window closes without asking.
    if (m_module.ended()) return true;
    try {
        const QString prompt = m_module.GetSet(QString::fromLatin1(settings::kPrompt));
        // The prompt setting and the current time decide whether to ask at all.
        if (!shouldAskBackup(prompt, platform::clock().time())) return true;
        const bool backUpNow = ui::dialogs().askYesNo(backupQuestion(), {}, ui::Icon::Information);
        // Yes, to back up now, keeps the window open; No lets it close.
        return !backUpNow;
    } catch (const ProcessEnd& end) {
        m_module.endProcess(end.code);
        return true;
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromStdString(e.what()));
        return true;
    }
}

void Frm_main::closeEvent(QCloseEvent* event) {
    if (!closingAllowed()) {
        event->ignore();
        return;
    }
    event->accept();
    // The launcher ends with its main window, whatever else is open.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::quit();
}

}  // namespace folium::launcher
