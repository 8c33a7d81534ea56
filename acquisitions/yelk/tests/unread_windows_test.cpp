// The acquisitions windows whose lists cannot be read when they open: each says
// why and does not open, and opens once its table is back.

#include "yelk_fixture.h"

#include "acquisitions/yelk/mdi_main.h"

#include "common/forms/testing/failing_read.h"
#include "common/launch/small_program_start.h"
#include "common/dialogs/testing/window_watch.h"


#include <gtest/gtest.h>

namespace folium::yelk {
namespace {

using namespace testing;

// Each case names a menu entry, the table taken away while it opens, and the window it would show.
class UnreadWindowsTest : public YelkTest {};

TEST_P(UnreadWindowsTest, AWindowWhoseListsCannotBeReadSaysWhyAndDoesNotOpen) {
    struct Case {
        const char* entry;
        const char* table;
        const char* window;
    };
    const Case cases[] = {
        {"tsdg", "tsdd", "frm_tsdg"}, {"tsdd", "tsdd", "frm_tsys"}, {"ysqd", "tsdd", "frm_cgdy"},
    };
    launch::SmallProgramSession session;
    session.operatorName = kOperator;
    MDI_main main(session, db());
    // A no-op end callback, so the main window can be built outside a real start.
    main.setEndProcess([] {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Cleared per case, so the message counts below belong to this entry only.
        dialogs.clear();
        {
            // TableAway lasts to the closing brace, so the second runEntry below finds the table
            // back.
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            ui::testing::ShownWindows shown;
            main.runEntry(QString::fromLatin1(c.entry));
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_TRUE(dialogs.messages().first().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().first().toStdString();
            // ShownWindows records every window shown in the block, so a window flashed and closed
            // would still fail the check.
            EXPECT_FALSE(shown.saw(QString::fromLatin1(c.window))) << shown.names().join(' ').toStdString();
        }
        const QString opened = ui::testing::modalOpenedBy([&] { main.runEntry(QString::fromLatin1(c.entry)); });
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        // Still one message: the reopening added none after the earlier failure.
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
}

FOLIUM_DB_TEST_BACKENDS(UnreadWindowsTest);

}  // namespace
}  // namespace folium::yelk
