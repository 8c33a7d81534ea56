// The circulation windows whose lists cannot be read when they open: each says why
// and does not open, and opens once its table is back.

#include "vexa_fixture.h"

#include "circulation/vexa/frm_dzzgl.h"
#include "circulation/vexa/frm_lttj.h"
#include "circulation/vexa/frm_tscl.h"

#include "common/forms/testing/failing_read.h"
#include "common/dialogs/testing/window_watch.h"


#include <gtest/gtest.h>

#include <functional>

namespace folium::vexa::testing {
namespace {

class UnreadWindowsTest : public VexaTest {};

TEST_P(UnreadWindowsTest, AWindowWhoseListsCannotBeReadSaysWhyAndDoesNotOpen) {
    addReader(QStringLiteral("000001"));
    // Each case pairs the table made unreadable with the window that reads it and with the way the
    // main window opens it.
    struct Case {
        const char* table;
        const char* window;
        std::function<void(db::Database&)> open;  // as the main window opens it; returns when it closes
    };
    const Case cases[] = {
        {"para", "frm_dzzgl", [](db::Database& d) { circ::showReaderCards(nullptr, d, 6); }},
        {"reader", "frm_dzzgl", [](db::Database& d) { circ::showReaderCards(nullptr, d, 6); }},
        {"para", "frm_lttj", [](db::Database& d) { circ::showCirculationStats(nullptr, d, QStringLiteral("图书馆")); }},
        {"para", "frm_tscl",
         [](db::Database& d) {
             // The search window runs only when showBookSearch returns one. Hiding it and
             // re-running it modally lets modalOpenedBy see it, and the call returns when it
             // closes.
             if (circ::FrmTscl* search = circ::showBookSearch(nullptr, d)) {
                 search->hide();
                 search->setModal(true);
                 search->exec();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.table);
        // Clearing the dialogs per case ties the one-message count to this case alone.
        dialogs.clear();
        {
            // TableAway makes the table unreadable only for this block; ShownWindows records every
            // window shown meanwhile.
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            ui::testing::ShownWindows shown;
            c.open(db());
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_TRUE(dialogs.messages().first().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().first().toStdString();
            EXPECT_FALSE(shown.saw(QString::fromLatin1(c.window))) << shown.names().join(' ').toStdString();
        }
        // With the table back, the same call opens the window and adds no message beyond the one
        // from the failed try.
        const QString opened = ui::testing::modalOpenedBy([&] { c.open(db()); });
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
}

FOLIUM_DB_TEST_BACKENDS(UnreadWindowsTest);

}  // namespace
}  // namespace folium::vexa::testing
