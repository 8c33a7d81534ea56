// The main window's menus and toolbar and the commands it runs itself.

#include "zubo_fixture.h"

#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/forms/tests/modal_helper.h"
#include "cataloguing/zubo/program_printer.h"

#include "cataloguing/routines/label_params.h"
#include "cataloguing/routines/para_lists.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"
#include "common/widgets/help_window.h"

#include <QAction>
#include <functional>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace folium::zubo::testing {
namespace {

// Installs a StarterScope around the scripted starter, so starter.opened() and starter.starts()
// show what the window tried to launch.
class MainWindowTest : public ZuboDbTest {
protected:
    void SetUp() override {
        ZuboDbTest::SetUp();
        session = sessionFor();
        starterScope = std::make_unique<platform::StarterScope>(starter);
    }
    void TearDown() override {
        // The window is destroyed first, while the starter scope and the database fixture it was
        // built with still exist.
        window.reset();
        starterScope.reset();
        ZuboDbTest::TearDown();
    }
    MDI_main& open() {
        window = std::make_unique<MDI_main>(session, db());
        // The end-of-process hook is replaced with a lambda that does nothing, so whatever the
        // window runs through it has no effect in these tests.
        window->setEndProcess([] {});
        return *window;
    }

    cat::CatalogueSession session;
    std::unique_ptr<MDI_main> window;
    platform::ScriptedStarter starter;
    std::unique_ptr<platform::StarterScope> starterScope;
};

// Checks all 31 menu entries against the table: caption, shortcut, initial enabled state and which
// of the five menus holds each one.
TEST_P(MainWindowTest, MenuEntriesWithTheirCaptionsAndShortcuts) {
    MDI_main& w = open();
    struct Entry {
        const char* menu;
        const char* name;
        const char* caption;
        const char* shortcut;
        bool enabled;  // before any later form is registered
    };
    const Entry entries[] = {
        {"bmcz", "xsbm", "简单编目", "Ctrl+N", false},   {"bmcz", "marcedit", "Marc编目", "", false},
        {"bmcz", "fzfl", "计算机辅助分类", "", false},   {"bmcz", "inportexcel", "导入书目数据", "", false},
        {"bmcz", "Tsm", "套录数据处理", "", false},      {"bmcz", "srf", "设置默认输入法", "", true},
        {"bmcz", "tcbm", "退出编目", "Ctrl+Q", true},    {"dayin", "bmdy", "书标打印", "Ctrl+D", false},
        {"dayin", "bdsb", "补打书标", "", false},        {"dayin", "pjqd", "打印排架清单", "", false},
        {"dayin", "tmdy", "图书条码打印", "", false},    {"dayin", "gcml", "馆藏目录打印", "Ctrl+G", false},
        {"dayin", "gcqd", "馆藏清单打印", "", false},    {"tj", "bmtj", "编目统计", "Ctrl+T", false},
        {"tj", "fltj", "图书分类统计", "Ctrl+F", false}, {"tj", "lxtj", "文献分类统计", "Ctrl+J", false},
        {"sz", "czsz", "定义馆藏地址", "Ctrl+Z", true},  {"sz", "wxgg", "定义文献规格", "Ctrl+E", true},
        {"sz", "wxlx", "定义文献类型", "Ctrl+L", true},  {"sz", "dyyz", "定义文献语种", "", true},
        {"sz", "dybb", "定义文献版本", "", true},        {"sz", "dyfzqfh", "定义辅助区分号标识", "", true},
        {"sz", "bmcs", "编目参数", "Ctrl+M", false},     {"sz", "cbs", "出版社管理", "Ctrl+I", true},
        {"sz", "tsdy", "图书定义工具", "", false},       {"sz", "dysz", "打印机设置", "Ctrl+P", true},
        {"sz", "bqsz", "标签设置", "Ctrl+Y", false},     {"sz", "setfnt", "设置条码字体", "", true},
        {"sz", "xgmm", "修改密码", "", true},            {"bz", "ljbz", "联机帮助", "Ctrl+H", true},
        {"bz", "gyxt", "关于系统", "", true},
    };
    const QStringList menuCaptions = {"编目(&B)", "打印(&D)", "统计(&T)", "设置(&S)", "帮助(&H)"};
    const QStringList menuNames = {"bmcz", "dayin", "tj", "sz", "bz"};
    for (int i = 0; i < menuNames.size(); ++i) {
        ASSERT_NE(w.menu(menuNames[i]), nullptr);
        EXPECT_EQ(w.menu(menuNames[i])->title(), menuCaptions[i]);
    }
    // seen counts each shortcut. Requiring the count to be 0 before the increment means no two
    // entries may share a shortcut.
    QHash<QString, int> seen;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        QAction* action = w.findChild<QAction*>(QString::fromLatin1(e.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(e.caption));
        // An empty shortcut string gives an empty QKeySequence, so entries listed with "" must
        // have no shortcut.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
        EXPECT_EQ(action->isEnabled(), e.enabled);
        EXPECT_TRUE(w.menu(QString::fromLatin1(e.menu))->actions().contains(action));
        if (!action->shortcut().isEmpty()) {
            EXPECT_EQ(seen[action->shortcut().toString()]++, 0);
        }
    }
    // Separators as the menus group them.
    EXPECT_EQ(w.menu("bmcz")->actions().size(), 13);
    // The menu holds 7 listed entries among 13 actions, so the other six are separators. The first
    // separator comes right after xsbm.
    EXPECT_TRUE(w.menu("bmcz")->actions()[1]->isSeparator());
    // This menu holds 13 listed entries among 19 actions, so six of its actions are separators.
    EXPECT_EQ(w.menu("sz")->actions().size(), 19);
}

// Toolbar buttons are identified by their data() key, not by object name. toolbarButton(key) must
// find each one.
TEST_P(MainWindowTest, ToolbarKeysInOrder) {
    MDI_main& w = open();
    struct Key {
        const char* key;
        const char* caption;
        const char* tip;
        bool enabled;
    };
    const Key keys[] = {
        {"zubo", "图书编目", "图书编目", false}, {"bmdy", "书标打印", "书标打印", false},
        {"dypjqd", "排架清单", "打印排架清单", false}, {"gcml", "馆藏目录", "打印馆藏目录", false},
        {"gcqd", "馆藏清单", "打印馆藏清单", false}, {"bmtj", "编目统计", "编目工作统计", false},
        {"fltj", "分类统计", "图书分类统计", false}, {"bmcs", "编目参数", "编目参数", false},
        {"dysz", "打印设置", "打印设置", true},       {"xgmm", "修改密码", "修改密码", true},
        {"gyxt", "系统帮助", "关于本系统", true},     {"tcxt", "退出系统", "退出系统", true},
    };
    QList<QAction*> buttons;
    // Separators are dropped so that buttons[i] lines up with keys[i].
    for (QAction* a : w.Tlbr->actions())
        if (!a->isSeparator()) buttons << a;
    ASSERT_EQ(buttons.size(), 12);
    EXPECT_EQ(w.Tlbr->actions().size(), 24);  // each button after a separator
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(keys[i].key);
        EXPECT_EQ(buttons[i]->data().toString(), keys[i].key);
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(keys[i].caption));
        EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(keys[i].tip));
        EXPECT_EQ(buttons[i]->isEnabled(), keys[i].enabled);
        EXPECT_FALSE(buttons[i]->icon().isNull());
        ASSERT_NE(w.toolbarButton(keys[i].key), nullptr);
    }
}

// Each list-editor entry must load its kParaListMenu entry into session.paraList and open a modal
// editor titled with that entry's caption.
TEST_P(MainWindowTest, ListEditorEntriesAreTheSixListsOfTheFrame) {
    MDI_main& w = open();
    const QStringList names = {"czsz", "wxgg", "wxlx", "dyyz", "dybb", "dyfzqfh"};
    // names must follow kParaListMenu index for index; the size check also keeps the index in
    // range.
    ASSERT_EQ(cat::kParaListMenu.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        QString caption;
        // This is armed before trigger(). The zero-delay timer fires inside the modal's event
        // loop, records the title and closes the modal, so trigger() returns.
        whenModalOpens([&](QWidget* modal) { caption = modal ? modal->windowTitle() : QString(); });
        w.entry(names[i])->trigger();
        EXPECT_EQ(session.paraList.column, cat::kParaListMenu[i].column);
        EXPECT_EQ(session.paraList.title, cat::kParaListMenu[i].title);
        EXPECT_EQ(caption, QStringLiteral("定义[") + cat::kParaListMenu[i].title + "]");
    }
}

// Registering a factory before the window is built must enable both the fltj entry and its toolbar
// button, which start disabled. The factory runs once per opening, so made goes 1 then 2.
TEST_P(MainWindowTest, ARegisteredFormEnablesItsEntriesAndOpensModalOrBeside) {
    int made = 0;
    QList<bool> modal;
    registerForm("frm_fltj", [&](FormContext& c) {
        ++made;
        // The dialog is parented to c.parent, which lets findChild on the window find it below.
        auto* d = new QDialog(c.parent);
        d->setObjectName("frm_fltj");
        return d;
    });
    MDI_main& w = open();
    EXPECT_TRUE(w.entry("fltj")->isEnabled());
    EXPECT_TRUE(w.toolbarButton("fltj")->isEnabled());

    // From the menu it opens beside the main window; from the toolbar, modally.
    w.entry("fltj")->trigger();
    EXPECT_EQ(made, 1);
    auto* beside = w.findChild<QDialog*>("frm_fltj");
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(beside->isVisible());
    EXPECT_FALSE(beside->isModal());
    beside->close();

    bool wasModal = false;
    // wasModal is true only if the active modal widget is the dialog this factory made.
    whenModalOpens([&](QWidget* m) { wasModal = m && m->objectName() == "frm_fltj"; });
    w.Tlbr_ButtonClick("fltj");
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(wasModal);
    unregisterForm("frm_fltj");
}

TEST_P(MainWindowTest, LabelSettingsLoadTheLabelSheetBeforeTheFormOpens) {
    cat::LabelParams seen;
    registerForm("frm_prtset", [&](FormContext& c) {
        // The copy is taken inside the factory, so it shows the label parameters as they were when
        // the form was being built.
        seen = c.session.labelParams;
        return new QDialog(c.parent);
    });
    MDI_main& w = open();
    ASSERT_TRUE(w.entry("bqsz")->isEnabled());
    // An empty callback only closes the modal, because whenModalOpens skips look when it is empty.
    whenModalOpens({});
    w.entry("bqsz")->trigger();
    unregisterForm("frm_prtset");
    EXPECT_EQ(seen, cat::LabelParams::defaults());  // bqcs has no row
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// The menu entry and the toolbar key each ask for printer setup once, hence two asks. With true
// answered, no message follows.
TEST_P(MainWindowTest, PrinterSetUpUsesTheProgramsOwnPrinter) {
    MDI_main& w = open();
    dialogs.answerPrinterSetup(true);
    w.entry("dysz")->trigger();
    w.Tlbr_ButtonClick("dysz");
    EXPECT_EQ(dialogs.asked(ui::DialogKind::PrinterSetup).size(), 2);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// An empty folium.html is placed in a temporary directory and kBinDirVariable points there. Each
// of the three routes must show a help window whose source is that file, without going through the
// starter.
TEST_P(MainWindowTest, HelpEntriesOpenTheSameHelpFile) {
    QTemporaryDir dir;
    QFile help(QDir(dir.path()).filePath("folium.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    const QByteArray before = qgetenv(platform::kBinDirVariable);
    qputenv(platform::kBinDirVariable, dir.path().toUtf8());
    MDI_main& w = open();
    // The loop variable open hides the fixture's open(); the window is already built on the line
    // before.
    for (const std::function<void()>& open : std::initializer_list<std::function<void()>>{
             [&] { w.entry("ljbz")->trigger(); }, [&] { w.entry("gyxt")->trigger(); },
             [&] { w.Tlbr_ButtonClick("gyxt"); }}) {
        open();
        // The window each route showed is fetched here and deleted before the next route runs.
        ui::HelpWindow* shown = ui::openHelpWindow();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->txtHelp->source(), QUrl::fromLocalFile(help.fileName()));
        delete shown;
    }
    // The variable is restored only after the loop, so an ASSERT failing inside the loop skips
    // this line.
    qputenv(platform::kBinDirVariable, before);
    EXPECT_TRUE(starter.opened().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// PATH points at a directory that does not exist, so nothing is found to start. One Information
// message is expected and the starter must stay unused.
TEST_P(MainWindowTest, InputMethodEntryWithoutSettingsProgramSaysSo) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    MDI_main& w = open();
    w.entry("srf")->trigger();
    // PATH is restored before any assertion, so a failing ASSERT cannot leave it changed.
    qputenv("PATH", path);
    EXPECT_TRUE(starter.starts().isEmpty());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Information);
}

TEST_P(MainWindowTest, BarcodeFontChoiceOrThePresetWhenCancelled) {
    MDI_main& w = open();
    // The prompt is preset from the session: 3 of 9 Barcode, 24 pt, bold. Cancelling leaves the
    // session values as they were.
    w.entry("setfnt")->trigger();  // cancelled (nothing scripted)
    ASSERT_EQ(dialogs.asked(ui::DialogKind::Font).size(), 1);
    const ui::Asked asked = dialogs.asked(ui::DialogKind::Font).first();
    EXPECT_EQ(asked.title, QStringLiteral("设置条码字体"));
    EXPECT_EQ(asked.font.family(), "3 of 9 Barcode");
    EXPECT_EQ(asked.font.pointSize(), 24);
    EXPECT_TRUE(asked.font.bold());
    EXPECT_EQ(session.barcodeFont, "3 of 9 Barcode");
    EXPECT_EQ(session.barcodeFontSize, 24);

    QFont chosen("DejaVu Sans");
    // The session keeps whole points, so 17.6 comes back as 18.
    chosen.setPointSizeF(17.6);
    dialogs.answerFont(chosen);
    w.entry("setfnt")->trigger();
    EXPECT_EQ(session.barcodeFont, "DejaVu Sans");
    EXPECT_EQ(session.barcodeFontSize, 18);
}

TEST_P(MainWindowTest, ChangePasswordEntryOpensTheDialogForTheOperator) {
    // addOperator() runs before the window is built, giving the password dialog an operator to
    // work on.
    addOperator();
    MDI_main& w = open();
    QString title;
    whenModalOpens([&](QWidget* m) { title = m ? m->windowTitle() : QString(); });
    w.Tlbr_ButtonClick("xgmm");
    EXPECT_EQ(title, QStringLiteral("修改用户密码"));
}

// Instantiates the TEST_P cases above over the parameters this macro supplies.
FOLIUM_DB_TEST_BACKENDS(MainWindowTest);

}  // namespace
}  // namespace folium::zubo::testing
