// The cataloguing program's windows whose lists cannot be read when they open:
// each says why and does not open, modal or beside the main window, and opens
// once its table is back; those its commands open (not its menu's forms) read
// whole once their table is back.

#include "zubo_fixture.h"

#include "cataloguing/zubo/cbs_gl.h"
#include "cataloguing/zubo/frm_prtset.h"
#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/zubo/program_forms.h"

#include "common/db/database.h"
#include "common/db/testing/own_server.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/forms/testing/failing_read.h"
#include "common/widgets/list_reading.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace folium::zubo::testing {
namespace {

// Each test here runs once per database backend, through FOLIUM_DB_TEST_BACKENDS below.
class UnreadWindowsTest : public ZuboDbTest {};

// For each menu entry, the table its window reads is first taken away: the entry must leave a
// message naming that table and show no window of that name. With the table back, the same entry
// must show the window.
TEST_P(UnreadWindowsTest, AWindowWhoseListsCannotBeReadSaysWhyAndDoesNotOpen) {
    registerProgramForms();
    addOperator();
    struct Case {
        const char* entry;
        const char* table;   // what the window reads when it opens
        const char* window;  // its object name
        // Defaults to false, so most cases expect a modal window; only fltj and tsdy are opened
        // beside the main window.
        bool beside = false;  // opened beside the main window, not modal
    };
    // Several entries share the table para. The table named is what TableAway removes, and the
    // message must contain that name.
    const Case cases[] = {
        {"xsbm", "para", "frm_SmpEdit"},  {"marcedit", "para", "frm_MrcEdit"}, {"fzfl", "fzfl", "frm_fzfl"},
        {"bmdy", "user", "frm_bmdy"},     {"pjqd", "para", "bm_pjqd"},
        {"tmdy", "para", "frm_tmdy"},     {"gcml", "para", "bm_gcml"},         {"gcqd", "para", "bm_gcqd"},
        {"fltj", "para", "frm_fltj", true}, {"lxtj", "para", "frm_lxtj"},      {"czsz", "para", "frm_SetPara"},
        {"bmcs", "marc_server", "bm_cs"}, {"tsdy", "tsdy", "frm_tsdy", true},
    };
    cat::CatalogueSession session = sessionFor();
    MDI_main main(session, db());
    main.setEndProcess([] {});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.table);
        const QString window = QString::fromLatin1(c.window);
        // Cleared per case so that the last message checked belongs to this entry.
        dialogs.clear();
        {
            // The table is away only inside this block; leaving the block brings it back before
            // the second run below.
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            // A fresh ShownWindows for each run, so that windows seen in the failing run do not
            // count for the one that should open.
            ui::testing::ShownWindows shown;
            main.runEntry(QString::fromLatin1(c.entry));
            // Stops this case before the last message of an empty list is read.
            ASSERT_FALSE(dialogs.messages().isEmpty());
            EXPECT_TRUE(dialogs.messages().last().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().join('|').toStdString();
            EXPECT_FALSE(shown.saw(window)) << shown.names().join(' ').toStdString();
        }
        ui::testing::ShownWindows shown;
        // Armed with an empty action before the entry runs, for windows opened modal; windows
        // opened beside are left open and closed below.
        if (!c.beside) whenModalOpens({});
        main.runEntry(QString::fromLatin1(c.entry));
        EXPECT_TRUE(shown.saw(window)) << shown.names().join(' ').toStdString();
        // Any window of this name still visible beside the main window is closed, so the next case
        // starts without it.
        for (QWidget* beside : QApplication::topLevelWidgets())
            if (beside->objectName() == window && beside->isVisible()) beside->close();
    }
}

// Windows opened by a command: with the table away, the failure is told exactly once, under the
// window's title, and no modal opens. With it back, the window opens, its contents are checked
// while it is open, and no further message is added.
TEST_P(UnreadWindowsTest, AWindowACommandOpensWhoseListsCannotBeReadSaysWhyAndReadsWholeOnceItCan) {
    registerProgramForms();
    addOperator();
    // Two publishers, so the list is expected to hold exactly two rows, in key order 7-04- then
    // 7-111-.
    for (const char* key : {"7-04-", "7-111-"})
        db().execute("insert into chuban (cb_sbookno, cb_publish) values (?, ?)",
                     {QString::fromLatin1(key), QStringLiteral("出版社") + QString::fromLatin1(key)});
    // One label-settings row whose width 210 frm_prtset is expected to show in TxtWd.
    db().execute("insert into bqcs (dyfx,zzkd,zzcd,hs,ls,frnt) values (?,210,297,8,3,'宋体')", {true});
    struct Case {
        const char* command;
        const char* table;   // what the window reads when it opens
        const char* window;  // its object name
        const char* title;   // what its failure is told under
        // Runs on the opened widget. An ASSERT inside it leaves only this lambda, not the test.
        std::function<void(QWidget*)> whole;  // what the window shows once read
    };
    const Case cases[] = {
        {"cbs", "chuban", "cbs_gl", "出版社管理",
         [](QWidget* w) {
             auto* list = qobject_cast<cbs_gl*>(w);
             ASSERT_NE(list, nullptr);
             EXPECT_FALSE(ui::markedNotRead(*list->MSFlexGrid1));
             ASSERT_EQ(list->MSFlexGrid1->rowCount(), 2);
             EXPECT_EQ(list->MSFlexGrid1->item(0, 0)->text(), QStringLiteral("7-04-"));
             EXPECT_EQ(list->MSFlexGrid1->item(1, 0)->text(), QStringLiteral("7-111-"));
         }},
        {"bqsz", "bqcs", "frm_prtset", "标签设置",
         [](QWidget* w) {
             auto* settings = qobject_cast<frm_prtset*>(w);
             ASSERT_NE(settings, nullptr);
             EXPECT_EQ(settings->TxtWd->text(), QStringLiteral("210"));
         }},
    };
    cat::CatalogueSession session = sessionFor();
    MDI_main main(session, db());
    main.setEndProcess([] {});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.table);
        const QString window = QString::fromLatin1(c.window);
        dialogs.clear();
        {
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            ui::testing::ShownWindows shown;
            // An empty name is expected: no modal window is reported for the entry while its table
            // is away.
            EXPECT_EQ(ui::testing::modalOpenedBy([&] { main.runEntry(QString::fromLatin1(c.command)); }), QString());
            // Told once, under the window's title (标签设置 reads the label settings
            // into the program first as well).
            ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join('|').toStdString();
            EXPECT_TRUE(dialogs.messages().last().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().join('|').toStdString();
            // The title is held as UTF-8 bytes in the case table, hence fromUtf8 and not
            // fromLatin1.
            EXPECT_EQ(dialogs.asked().last().title, QString::fromUtf8(c.title));
            EXPECT_FALSE(shown.saw(window)) << shown.names().join(' ').toStdString();
        }
        // Message count before the second run; compared after it to show that a successful open
        // says nothing.
        const qsizetype told = dialogs.messages().size();
        // The second argument runs while the modal window is open, so its contents are checked
        // before it closes; its object name is what is returned.
        const QString opened = ui::testing::modalOpenedBy([&] { main.runEntry(QString::fromLatin1(c.command)); },
                                                          [&](QWidget& w) {
                                                              c.whole(&w);
                                                              return w.objectName();
                                                          });
        EXPECT_EQ(opened, window);
        EXPECT_EQ(dialogs.messages().size(), told) << dialogs.messages().join('|').toStdString();
    }
}

// 出版社管理's search and its list after an entry, when the publishers cannot be read:
// told, no publisher left to choose, the list marked; read whole once they can be.
TEST_P(UnreadWindowsTest, ThePublisherListRefreshedWhileItsTableIsAwayIsMarkedAndReadWholeAfter) {
    // 出版社管理 is built directly here, not through the main window's entries.
    for (const char* key : {"7-04-", "7-111-"})
        db().execute("insert into chuban (cb_sbookno, cb_publish) values (?, ?)",
                     {QString::fromLatin1(key), QStringLiteral("出版社") + QString::fromLatin1(key)});
    cat::CatalogueSession session = sessionFor();
    cbs_gl list(session);
    // The list must open normally, with both publishers, before any refresh is tried.
    ASSERT_FALSE(ui::openingFailed(list));
    ASSERT_EQ(list.rows().size(), 2);
    // A runner that does nothing, so that the entry command only refreshes the list and opens no
    // entry form.
    list.setEntryRunner([](catforms::cbs_tj&) {});
    // The two refresh paths: the search command and the entry command.
    const std::function<void()> refreshes[] = {[&] { list.cmb_cz->click(); }, [&] { list.cmb_xz->click(); }};
    for (const auto& refresh : refreshes) {
        dialogs.clear();
        {
            ui::testing::TableAway away(db(), QStringLiteral("chuban"));
            refresh();
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("chuban")))
                << dialogs.messages().first().toStdString();
            EXPECT_TRUE(ui::markedNotRead(*list.MSFlexGrid1));
            // No rows remain after the failed refresh, so no stale publisher can be chosen.
            EXPECT_TRUE(list.rows().isEmpty());
            dialogs.clear();
            list.cmb_xg->click();  // nothing left to modify
            // With no rows there is nothing to modify, and the command says nothing.
            EXPECT_TRUE(dialogs.messages().isEmpty());
        }
        // Search text cleared and the comparison set to " >", a search expected to return both
        // publishers once the table is back.
        list.Text1->clear();
        list.cb_bj->setCurrentIndex(list.cb_bj->findText(QStringLiteral(" >")));
        list.cmb_cz->click();
        EXPECT_FALSE(ui::markedNotRead(*list.MSFlexGrid1));
        EXPECT_EQ(list.rows().size(), 2);
        EXPECT_EQ(list.MSFlexGrid1->rowCount(), 2);
    }
}

FOLIUM_DB_TEST_BACKENDS(UnreadWindowsTest);

// 出版社管理 opened while the library's server is away: told, not opened; once the
// server is back it opens with every publisher, and a list shown before it went away,
// marked by a search meanwhile, reads whole again.
TEST(PublisherListServerAwayTest, OpenedWhileTheServerIsAwayItIsRefusedAndReadsWholeOnceItIsBack) {
    // A server of the test's own, so it can be halted and resumed without touching the shared test
    // database.
    db::testing::OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    QString error;
    const std::unique_ptr<db::Database> db =
        db::Database::open(server.connectionString(QStringLiteral("library")), &error);
    ASSERT_TRUE(db) << error.toStdString();
    for (const char* key : {"7-04-", "7-111-"})
        db->execute("insert into chuban (cb_sbookno, cb_publish) values (?, ?)",
                    {QString::fromLatin1(key), QStringLiteral("出版社") + QString::fromLatin1(key)});
    // The expected row count is read from the table itself, not assumed.
    const int publishers = db->scalar("select count(*) from chuban").toInt();

    // This test has no fixture, so it installs its own scripted dialogs for the rest of the test.
    ui::ScriptedDialogs dialogs;
    const ui::DialogsScope scope(dialogs);
    cat::CatalogueSession session;
    session.connectString = server.connectionString(QStringLiteral("library")).toString();
    cbs_gl before(session);
    ASSERT_EQ(before.rows().size(), publishers);
    // Set now, so the later searches on this list use the same comparison.
    before.cb_bj->setCurrentIndex(before.cb_bj->findText(QStringLiteral(" >")));

    // From here on the library's server is halted until resume below.
    ASSERT_EQ(server.halt(db::testing::OwnServer::Fast), QString());
    {
        ui::testing::ShownWindows shown;
        cbs_gl list(session);
        ASSERT_TRUE(ui::openingFailed(list));
        // A list whose opening failed is rejected when run; it never shows.
        EXPECT_EQ(ui::execRead(list), int(QDialog::Rejected));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_FALSE(shown.saw(QStringLiteral("cbs_gl"))) << shown.names().join(' ').toStdString();
    }
    before.cmb_cz->click();
    // The search on the list opened earlier adds a second message and marks its grid.
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(ui::markedNotRead(*before.MSFlexGrid1));
    EXPECT_TRUE(before.rows().isEmpty());

    // With the server back, a new list opens whole, and the earlier list's search reads every
    // publisher again.
    ASSERT_EQ(server.resume(), QString());
    cbs_gl list(session);
    EXPECT_FALSE(ui::openingFailed(list));
    EXPECT_EQ(list.rows().size(), publishers);
    EXPECT_EQ(list.MSFlexGrid1->rowCount(), publishers);
    before.cmb_cz->click();
    EXPECT_FALSE(ui::markedNotRead(*before.MSFlexGrid1));
    EXPECT_EQ(before.rows().size(), publishers);
    // Still two messages: nothing more is said once the server is back.
    EXPECT_EQ(dialogs.messages().size(), 2) << dialogs.messages().join('|').toStdString();
}

}  // namespace
}  // namespace folium::zubo::testing
