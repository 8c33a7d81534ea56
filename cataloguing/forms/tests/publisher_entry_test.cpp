// The publisher entry form on its own: its checks, its keys and colours.

#include "catalogue_fixture.h"

#include "cataloguing/forms/cbs_tj.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace folium::catforms::testing {
namespace {

class PublisherEntryTest : public CatalogueDbTest {
protected:
    void SetUp() override {
        CatalogueDbTest::SetUp();
        session = sessionFor();
        add("7-04-", QStringLiteral("高等教育出版社"), QStringLiteral("北京"));
        add("7-111-", QStringLiteral("机械工业出版社"), QStringLiteral("北京"));
        add("7-5327-", QStringLiteral("上海译文出版社"), QStringLiteral("上海"));
        add("7-5600-", QStringLiteral("外语教学与研究出版社"), QStringLiteral("北京"));
    }
    void add(const QString& key, const QString& name, const QString& place) {
        db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values (?, ?, ?)", {key, name, place});
    }
    QStringList tableKeys() {
        QStringList out;
        for (const auto& r : db().select("select cb_sbookno from chuban order by cb_sbookno").rows) out << r[0].toString();
        return out;
    }
    static void type(cbs_tj& form, const QStringList& boxes) {
        for (int i = 0; i < boxes.size(); ++i) form.setBoxText(i, boxes[i]);
    }

    cat::CatalogueSession session;
};

TEST_P(PublisherEntryTest, AddRefusesAPrefixWithoutTrailingHyphenAndCutsALongOne) {
    session.publisherMode = "ADD";
    cbs_tj form(session);
    type(form, {"73021", "n", "p"});
    form.cmd_cp->click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("ISBN输入错误，请重新输入!"));
    EXPECT_FALSE(form.saved());
    // Cut to nine characters, a prefix must still end with "-".
    dialogs.clear();
    type(form, {"7-302-1234-5", "n", "p"});
    form.cmd_cp->click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("ISBN输入错误，请重新输入!"));
    EXPECT_FALSE(form.saved());
    EXPECT_FALSE(tableKeys().contains("7-302-123"));
    type(form, {"7-302100-12", "n", "p"});
    form.cmd_cp->click();
    EXPECT_TRUE(form.saved());
    EXPECT_EQ(form.boxText(0), "7-302100-");
    EXPECT_TRUE(tableKeys().contains("7-302100-"));

    // A prefix that is already there is refused by the key; the form stays open.
    cbs_tj again(session);
    type(again, {"7-04-", "n", "p"});
    dialogs.clear();
    again.cmd_cp->click();
    EXPECT_FALSE(again.saved());
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_P(PublisherEntryTest, EntryFormKeyboardAndColours) {
    session.publisherMode = "MODFLY";
    isbn::Publisher line;
    line.sbookno = "7-04-";
    line.publish = QStringLiteral("高等教育出版社");
    line.pplace = QStringLiteral("北京");
    cbs_tj form(session, line);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.box(0));
    EXPECT_TRUE(form.box(0)->styleSheet().contains("rgb(58, 110, 165)"));

    // Enter moves on; leaving a box gives it back its black on white.
    form.Text1[0]->setText("7-040-");
    QTest::keyClick(form.box(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.box(1));
    EXPECT_TRUE(form.box(0)->styleSheet().contains("white"));
    EXPECT_TRUE(form.box(1)->styleSheet().contains("rgb(255, 255, 0)"));
    // The key was changed and left: "存为新记录" opens.
    EXPECT_TRUE(form.cmd_lcw->isEnabled());

    form.box(6)->setFocus();
    QTest::keyClick(form.box(6), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.cmd_cp);
    EXPECT_EQ(form.boxText(6), "");  // Enter in the remark box adds no line

    // Enter on "存盘" saves.
    QTest::keyClick(form.cmd_cp, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(tableKeys().contains("7-040-"));
}

FOLIUM_DB_TEST_BACKENDS(PublisherEntryTest);

}  // namespace
}  // namespace folium::catforms::testing
