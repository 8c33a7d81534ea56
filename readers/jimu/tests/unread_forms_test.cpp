// The reader program's windows whose lists cannot be read: opening, each says why
// and does not open; the reader editor's search marks its list as not read.

#include "jimu_fixture.h"

#include "readers/jimu/forms.h"
#include "readers/jimu/frm_jimu.h"

#include "common/forms/testing/failing_read.h"
#include "common/widgets/list_reading.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace folium::jimu::testing {
namespace {

class UnreadFormsTest : public JimuDbTest {};

// For each opener and table: while the table is away, opening gives exactly one message naming the
// table and the window is not shown. Once the table is back, the same opener shows its window.
TEST_P(UnreadFormsTest, AWindowWhoseListsCannotBeReadSaysWhyAndDoesNotOpen) {
    struct Case {
        void (*open)(const FormContext&);
        const char* table;
        const char* window;
    };
    const Case cases[] = {
        {openReaderEditor, "reader", "frmJIMU"},   {openReaderEditor, "para", "frmJIMU"},
        {openCardDialog, "para", "frmdzz"},        {openReaderListDialog, "para", "frmdzqd"},
        {openTypeList, "para", "frmdzlx"},         {openUnitList, "para", "frmdzdw"},
        {openTemplateForm, "para", "frmDZLR"},     {openTemplateForm, "user", "frmDZLR"},
    };
    addReader(QStringLiteral("000001"), QStringLiteral("王五"));
    const FormContext context{nullptr, session, db()};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.table);
        dialogs.clear();
        {
            // The inner block bounds `away` and `shown`. The second opening below runs after it
            // and has to find the window open.
            ui::testing::TableAway away(db(), QString::fromLatin1(c.table));
            ui::testing::ShownWindows shown;
            c.open(context);
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_TRUE(dialogs.messages().first().contains(QString::fromLatin1(c.table)))
                << dialogs.messages().first().toStdString();
            EXPECT_FALSE(shown.saw(QString::fromLatin1(c.window))) << shown.names().join(' ').toStdString();
        }
        QString opened;
        whenModalOpens([&](QWidget* w) {
            opened = w ? w->objectName() : QString();
            if (w) w->close();
        });
        c.open(context);
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        // The count is still 1: that is the refused opening's message, since dialogs are cleared
        // only at the start of each pass. The working opening adds none.
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
}

// With table reader away, a search shows one message with the error prefix and table name, marks
// mf1 not read, and empties the list and Text2[2]. With the table back, the same name search finds
// only 赵六.
TEST_P(UnreadFormsTest, ASearchThatCannotReadTheReadersChoosesNoneOfTheLastList) {
    addReader(QStringLiteral("000001"), QStringLiteral("王五"));
    addReader(QStringLiteral("000002"), QStringLiteral("赵六"));
    frmJIMU f(session, db());
    f.Form_Load();
    ASSERT_EQ(f.readerCount(), 2);
    ASSERT_EQ(f.Text2[2]->text(), QStringLiteral("王五"));
    // Combo index 1 with the text "赵" matches only 赵六 of the two readers, as the last three checks
    // show.
    f.Combo1->setCurrentIndex(1);
    f.Text1->setText(QStringLiteral("赵"));
    {
        ui::testing::TableAway away(db(), QStringLiteral("reader"));
        f.Search();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("提取读者数据错误：")));
        EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("reader")));
        EXPECT_TRUE(ui::markedNotRead(*f.mf1));
        EXPECT_EQ(f.readerCount(), 0);
        EXPECT_TRUE(f.Text2[2]->text().isEmpty());  // 王五 is no longer the reader a change would write
    }
    f.Search();
    EXPECT_FALSE(ui::markedNotRead(*f.mf1));
    EXPECT_EQ(f.readerCount(), 1);
    EXPECT_EQ(f.Text2[2]->text(), QStringLiteral("赵六"));
}

FOLIUM_DB_TEST_BACKENDS(UnreadFormsTest);

}  // namespace
}  // namespace folium::jimu::testing
