// The periodicals windows whose catalogue cannot be read when they open: each
// says why and does not open, and opens once its table is back.

#include "wopa_fixture.h"

#include "periodicals/wopa/frm_mdi.h"

#include "common/forms/testing/failing_read.h"
#include "common/launch/small_program_start.h"
#include "common/dialogs/testing/window_watch.h"


#include <gtest/gtest.h>

namespace folium::wopa {
namespace {

class UnreadWindowsTest : public testing::WopaTest {};

TEST_P(UnreadWindowsTest, AWindowWhoseCatalogueCannotBeReadSaysWhyAndDoesNotOpen) {
    addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    launch::SmallProgramSession session;
    frm_MDI main(session, db());
    main.setEndProcess([] {});
    for (const char* window : {"frm_bkdg", "frm_bkdd", "frm_qkzd"}) {
        SCOPED_TRACE(window);
        const QString entry = QString::fromLatin1(window + 4);
        dialogs.clear();
        {
            ui::testing::TableAway away(db(), "qkml");
            ui::testing::ShownWindows shown;
            main.runEntry(entry);
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_TRUE(dialogs.messages().first().contains("qkml")) << dialogs.messages().first().toStdString();
            EXPECT_FALSE(shown.saw(QString::fromLatin1(window))) << shown.names().join(' ').toStdString();
        }
        const QString opened = ui::testing::modalOpenedBy([&] { main.runEntry(entry); });
        EXPECT_EQ(opened, QString::fromLatin1(window));
    }
}

FOLIUM_DB_TEST_BACKENDS(UnreadWindowsTest);

}  // namespace
}  // namespace folium::wopa
