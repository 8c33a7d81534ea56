// 导入书目数据: the program's own registration opens the import wizard's first
// step, which imports into the copy-cataloguing pool.

#include "zubo_fixture.h"

#include "cataloguing/zubo/form_registry.h"
#include "readers/forms/frm_import.h"
#include "readers/forms/frm_selecttable.h"
#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/forms/tests/modal_helper.h"
#include "cataloguing/zubo/program_forms.h"

#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace folium::zubo::testing {
namespace {

class ImportEntryTest : public ZuboDbTest {};

TEST_P(ImportEntryTest, TheMenuEntryOpensTheCatalogueVariantOfTheWizard) {
    registerProgramForms();
    cat::CatalogueSession session = sessionFor();
    MDI_main w(session, db());
    w.setEndProcess([] {});
    QAction* entry = w.entry("inportexcel");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());

    QStringList categories;
    QString first;
    whenModalOpens([&](QWidget* m) {
        ASSERT_NE(m, nullptr);
        first = m->objectName();
        // On to step 2 with a file that is no workbook: its category list shows.
        m->findChild<QLineEdit*>("txtFile")->setText("/nonexistent.xls");
        ui::testing::whenWindow(
            [] { return ui::testing::visibleWindowNamed("Frm_SelectTable"); },
            [&](QWidget* s2) {
                auto* list = s2->findChild<QListWidget*>("lstType");
                for (int i = 0; i < list->count(); ++i) categories << list->item(i)->text();
                s2->close();
            });
        static_cast<import_forms::Frm_import*>(m)->cmdNext->click();
    });
    entry->trigger();
    EXPECT_EQ(first, "Frm_import");
    EXPECT_EQ(categories, QStringList{"图书编目数据"});
    EXPECT_EQ(dialogs.messages(), QStringList{"文件[/nonexistent.xls]不存在！"});
    // registerProgramForms() put in every form of the program: the tests that
    // open the main window after this one expect none of them.
    unregisterForm("Frm_import");
    unregisterForm("frm_MrcEdit");
    unregisterForm("bm_cs");
    unregisterForm("frm_fzfl");
    unregisterForm("Frm_Tsm");
}

FOLIUM_DB_TEST_BACKENDS(ImportEntryTest);

}  // namespace
}  // namespace folium::zubo::testing
