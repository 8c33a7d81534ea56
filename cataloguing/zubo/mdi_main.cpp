/*
 * Builds the cataloguing main window from the menu and toolbar tables and dispatches their
 * actions. The constructor builds the workspace, then the menus, then the toolbar; the keys copy
 * their enabled state from the menu actions, so this order is needed. Every menu action and
 * toolbar key ends in runEntry. It looks the entry up by name, refuses disabled entries and, by
 * kind, opens a registered form, a para list editor or a built-in command, showing any exception
 * as a failure.
 */
#include "mdi_main.h"

#include "artwork.h"
#include "cbs_gl.h"
#include "form_registry.h"
#include "frm_setpara.h"
#include "common/forms/frm_xgmm.h"
#include "main_menu.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "program_printer.h"
#include "common/forms/select_barcode_font.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/label_params.h"
#include "common/isbn/publishers.h"
#include "common/platform/clock.h"
#include "common/platform/starter.h"
#include "common/widgets/main_window_parts.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>

namespace folium::zubo {

namespace {

// The workspace of the frame, with the program's background picture.
class Workspace : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent*) override {
        // Every repaint fills the whole viewport with the program background.
        QPainter painter(viewport());
        paintBackground(painter, viewport()->rect());
    }
};

// The menus, the toolbar with its pictures, the workspace and the status bar are the program's own.
ui::ProgramFrameLayout zuboFrame() {
    ui::ProgramFrameLayout frame{QStringLiteral("图书编目"), QString::fromUtf8(kLeaveQuestion), programIcon()};
    // The frame does not use the standard size; the constructor sets 1000 by 700 itself.
    frame.standardSize = false;
    return frame;
}

}  // namespace

MDI_main::MDI_main(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(zuboFrame(), {db, oplog::LogProgram::Cataloguing, session.operatorName},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    m_workspace = new Workspace(this);
    m_workspace->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_workspace);

    buildMenus();
    buildToolbar();

    stb = addProgramStatusBar();
    stbOperator = addStatusPanel(*stb, QStringLiteral("stbOperator"), 180);
    stbDate = addStatusPanel(*stb, QStringLiteral("stbDate"), 180);
    stbTime = addStatusPanel(*stb, QStringLiteral("stbTime"), 180);
    resize(1000, 700);
}

MDI_main::~MDI_main() = default;

void MDI_main::buildMenus() {
    for (const MenuDef& def : mainMenus()) {
        QMenu* menu = addProgramMenu(def.name, def.caption);
        for (const MenuEntry& entry : def.entries) {
            if (entry.kind == EntryKind::Separator) {
                menu->addSeparator();
                continue;
            }
            bool available = true;
            // A form entry is enabled only when its target is registered; for example, with no
            // factory under frm_fltj, 图书分类统计 is greyed out. 标签设置 is a command, but it depends on
            // frm_prtset.
            if (entry.kind == EntryKind::Form || entry.kind == EntryKind::FormModeless)
                available = bool(formFactory(entry.target));
            else if (entry.name == u"bqsz")
                available = bool(formFactory(QStringLiteral("frm_prtset")));
            const QString name = entry.name;
            addEntry(*menu, name, entry.caption, entry.shortcut, [this, name] { runEntry(name); })
                ->setEnabled(available);
        }
    }
}

void MDI_main::buildToolbar() {
    addProgramToolbar();
    int picture = 0;
    for (const ToolbarKey& key : toolbarKeys()) {
        const QString k = key.key;
        // ++picture numbers the pictures from 1 in table order, so the first key, 图书编目, gets
        // picture 1.
        QAction* action = addToolbarKey(k, key.caption, toolbarPicture(++picture), [this, k] { Tlbr_ButtonClick(k); });
        action->setToolTip(key.toolTip);
        action->setData(key.key);
        // A key whose menu entry is disabled is disabled too; a key with no matching action stays
        // enabled.
        if (QAction* menuEntry = entry(key.entry)) action->setEnabled(menuEntry->isEnabled());
    }
}

void MDI_main::Form_Load() {
    // Inside loadFrame, shows the operator, date and time in the three status panels, then cleans
    // the stored publisher prefixes.
    loadFrame([this] {
        ui::showOperatorLogin(*stbOperator, *stbDate, *stbTime, m_session.operatorName, platform::clock().now());
        isbn::CleanPublisherPrefixes(m_db);
    });
}

void MDI_main::Tlbr_ButtonClick(const QString& key) {
    // Each key with that name runs. Its modal flag matters only for forms the menu opens beside
    // the window.
    for (const ToolbarKey& k : toolbarKeys())
        if (k.key == key) runEntry(k.entry, k.modal);
}

void MDI_main::runEntry(const QString& name, bool forceModal) {
    const MenuEntry* entry = findEntry(name);
    if (!entry) return;
    // Disabled entries are refused here as well, since a toolbar key or a frame callback can reach
    // runEntry without going through the action.
    if (QAction* action = this->entry(name); action && !action->isEnabled()) return;
    try {
        switch (entry->kind) {
        case EntryKind::Separator: break;
        case EntryKind::Form: openForm(*entry, true); break;
        // forceModal affects only FormModeless entries: fltj opens modally from the toolbar and
        // beside the window from the menu.
        case EntryKind::FormModeless: openForm(*entry, forceModal); break;
        case EntryKind::ParaList: openParaList(*entry); break;
        case EntryKind::Command: runCommand(name); break;
        }
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void MDI_main::openForm(const MenuEntry& entry, bool modal) {
    const FormFactory factory = formFactory(entry.target);
    if (!factory) return;
    FormContext context{this, m_session, m_db};
    QDialog* dialog = factory(context);
    if (!dialog) return;
    if (modal) {
        ui::execRead(std::unique_ptr<QDialog>(dialog));
    } else {
        // A modeless window deletes itself on close, which also nulls any QPointer its factory
        // keeps to it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(false);
        ui::showRead(dialog);
    }
}

void MDI_main::openParaList(const MenuEntry& entry) {
    // The column and title are stored in the session before the editor is built from it.
    m_session.paraList = {entry.target, entry.title};
    frm_SetPara editor(m_session, m_db, this);
    ui::execRead(editor);
}

void MDI_main::runCommand(const QString& name) {
    // Commands are matched by name; 联机帮助 and 关于系统 share show_hlp, and a name not listed here does
    // nothing.
    if (name == u"srf") {
        inputMethodSettings();
    } else if (name == u"tcbm") {
        close();
    } else if (name == u"cbs") {
        cbs_gl list(m_session, this);
        ui::execRead(list);
    } else if (name == u"dysz") {
        printerSetup();
    } else if (name == u"bqsz") {
        labelSettings();
    } else if (name == u"setfnt") {
        forms::SelectBarcodeFont(m_session);
    } else if (name == u"xgmm") {
        forms::frm_xgmm dialog(m_session.connectString, m_session.userId, m_session.operatorName, this);
        ui::execRead(dialog);
    } else if (name == u"ljbz" || name == u"gyxt") {
        show_hlp();
    }
}

void MDI_main::printerSetup() {
    // The program's own printer: the system's default printer settings stay as they are.
    ui::dialogs().printerSetup(programPrinter());
}

void MDI_main::inputMethodSettings() {
    ui::openInputMethodSettings();
}

void MDI_main::labelSettings() {
    // The window reads the same table as it opens and tells a failure under its own
    // title: told here as well, the operator would read it twice.
    cat::GetBqcs(m_db, m_session.labelParams);
    // A Form entry built on the spot, so the settings window takes openForm's modal path.
    MenuEntry settings{QStringLiteral("bqsz"), {}, {}, EntryKind::Form, QStringLiteral("frm_prtset"), {}};
    openForm(settings, true);
}

}  // namespace folium::zubo
