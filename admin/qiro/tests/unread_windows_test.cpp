// The administration windows whose lists cannot be read when they open: each says
// why and does not open, and opens again once its table is back.

#include "qiro_fixture.h"

#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_session.h"

#include "common/forms/testing/failing_read.h"
#include "common/dialogs/testing/window_watch.h"


#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

class UnreadWindowsTest : public QiroTest {};

TEST_P(UnreadWindowsTest, AWindowWhoseListCannotBeReadSaysWhyAndDoesNotOpen) {
    struct Case {
        const char* entry;
        const char* table;   // what the window reads when it opens
        const char* window;  // its object name
    };
    const Case cases[] = {
        {"tmcd", "para", "frm_tmcd"},          {"ltcs", "para", "frm_ltcs"},
        {"wxzt", "para", "frm_zt"},            {"jqsz", "para", "frm_jqsz"},
        {"pxg", "para", "frm_pxg"},            {"xtrz", "user", "frm_xtrz"},
        {"lxfwq", "marc_server", "frm_msrv"},  {"zzm", "zzhm", "frm_zzmgl"},
        {"marc", "mrc", "frm_mrcmb"},          {"fl", "fzfl", "frm_fzflgl"},
    };
    QiroSession session;
    session.operatorName = QStringLiteral("王管理");
    session.connectString = testDatabase().connectionString().toString();
    MDI_main main(session, db());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        dialogs.clear();
        {
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            ui::testing::ShownWindows shown;
            main.runEntry(QString::fromLatin1(c.entry));
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_TRUE(dialogs.messages().first().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().first().toStdString();
            EXPECT_FALSE(dialogs.asked().first().title.isEmpty());  // the window's title
            EXPECT_FALSE(shown.saw(QString::fromLatin1(c.window))) << shown.names().join(' ').toStdString();
        }
        const QString opened = ui::testing::modalOpenedBy([&] { main.runEntry(QString::fromLatin1(c.entry)); });
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
}

FOLIUM_DB_TEST_BACKENDS(UnreadWindowsTest);

}  // namespace
}  // namespace folium::qiro::testing
