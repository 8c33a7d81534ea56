// The cataloguing program's windows whose lists cannot be read when they open:
// each says why and does not open, modal or beside the main window, and opens
// once its table is back.

#include "zubo_fixture.h"

#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/zubo/program_forms.h"

#include "common/forms/testing/failing_read.h"

#include <QApplication>

namespace folium::zubo::testing {
namespace {

class UnreadWindowsTest : public ZuboDbTest {};

TEST_P(UnreadWindowsTest, AWindowWhoseListsCannotBeReadSaysWhyAndDoesNotOpen) {
    registerProgramForms();
    addOperator();
    struct Case {
        const char* entry;
        const char* table;   // what the window reads when it opens
        const char* window;  // its object name
        bool beside = false;  // opened beside the main window, not modal
    };
    const Case cases[] = {
        {"xsbm", "para", "frm_SmpEdit"},  {"marcedit", "para", "frm_MrcEdit"}, {"fzfl", "fzfl", "frm_fzfl"},
        {"bmdy", "user", "frm_bmdy"},     {"bqsz", "bqcs", "frm_prtset"},      {"pjqd", "para", "bm_pjqd"},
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
        dialogs.clear();
        {
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            ui::testing::ShownWindows shown;
            main.runEntry(QString::fromLatin1(c.entry));
            ASSERT_FALSE(dialogs.messages().isEmpty());
            EXPECT_TRUE(dialogs.messages().last().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().join('|').toStdString();
            EXPECT_FALSE(shown.saw(window)) << shown.names().join(' ').toStdString();
        }
        ui::testing::ShownWindows shown;
        if (!c.beside) whenModalOpens({});
        main.runEntry(QString::fromLatin1(c.entry));
        EXPECT_TRUE(shown.saw(window)) << shown.names().join(' ').toStdString();
        for (QWidget* beside : QApplication::topLevelWidgets())
            if (beside->objectName() == window && beside->isVisible()) beside->close();
    }
}

FOLIUM_DB_TEST_BACKENDS(UnreadWindowsTest);

}  // namespace
}  // namespace folium::zubo::testing
