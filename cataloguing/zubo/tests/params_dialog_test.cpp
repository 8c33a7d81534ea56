// The cataloguing settings dialog, driven by its controls.

#include "zubo_fixture.h"

#include "cataloguing/zubo/bm_cs.h"

#include "zoom/tests/server_process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace folium::zubo::testing {
namespace {

// ---- bm_cs ---------------------------------------------------------------------

class ParamsDialogTest : public ZuboDbTest {
protected:
    // Sets up an operator row, a session with 7-digit barcodes and both record limits at 5, and
    // four marc_server rows named a to d on 127.0.0.1. Their port comes from freePort(), which is
    // why the connection test expects an error.
    void SetUp() override {
        ZuboDbTest::SetUp();
        addOperator();
        session = sessionFor();
        session.barcodeLen = 7;
        session.maxRnt = 5;
        session.zRnt = 5;
        deadPort = zoom::test::freePort();
        for (const char* name : {"a", "b", "c", "d"})
            db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                         {QStringLiteral("服务器%1").arg(name), "127.0.0.1", QString::number(deadPort), "Default", "", ""});
    }
    QVariant user(const char* column) {
        // Reads the given column of user row 4, where the tests below store the settings.
        return db().scalar(QStringLiteral("select %1 from \"user\" where id=4").arg(column));
    }
    cat::CatalogueSession session;
    quint16 deadPort = 0;
};

// A stored mserver of 103 shows as combo index 3 and loads server d into session.z39. Saving
// unchanged writes 103 back and sets session.barcodeCur from tmh3.
TEST_P(ParamsDialogTest, LoadsTheStoredServerAndStoresARange) {
    db().execute("update \"user\" set mserver=103, zdtm=1, tmh1='0000001', tmh2='0000100', tmh3='0000000' where id=4");
    bm_cs d(session, db());
    // The label states the session's barcodeLen of 7.
    EXPECT_EQ(d.Label5->text(), QStringLiteral("条码号由[7]位数字组成"));
    EXPECT_TRUE(d.Check1->isChecked());
    EXPECT_TRUE(d.FraServer->isEnabled());
    EXPECT_EQ(d.Combo1->currentIndex(), 3);
    EXPECT_EQ(session.z39.name, QStringLiteral("服务器d"));
    EXPECT_EQ(d.Text1[0]->text(), "0000001");

    d.Command1->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(";").toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(user("mserver").toInt(), 103);
    EXPECT_EQ(session.barcodeCur, "0000000");
}

// Each refusal shows one message and saves nothing. The bad-range case puts focus on the current
// box Text1[2].
TEST_P(ParamsDialogTest, RefusalsNameTheirBox) {
    session.maxRnt = 100;  // shown in 本地查重记录数; emptied below, it stores 5
    bm_cs d(session, db());
    d.show();
    d.Text1[0]->setText("0000002");
    d.Text1[1]->setText("0000100");
    d.Text1[2]->setText("0000000");
    d.Command1->click();
    ASSERT_EQ(dialogs.messages(), QStringList{QStringLiteral("当前条码号设置错误，请重新设置！")});
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(d.focusWidget(), d.Text1[2]);
    // tmh1 must be either unread or Null, meaning it was never stored.
    EXPECT_FALSE(user("tmh1").isValid() && !user("tmh1").isNull());

    // Remote check ticked without a server.
    d.Text1[0]->setText("0000001");
    d.Check1->setChecked(true);
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("启用异地查重时请选择查重服务器！"));
    EXPECT_TRUE(user("mserver").isNull());

    // Unticking keeps the choice from being stored and empties the host.
    d.Combo1->setCurrentIndex(1);
    // Choosing a server updates session.z39 at once, before any save.
    EXPECT_EQ(session.z39.name, QStringLiteral("服务器b"));
    d.Check1->setChecked(false);
    EXPECT_TRUE(session.z39.host.isEmpty());
    d.Check2->setChecked(false);
    EXPECT_FALSE(session.autoBarcode);
    EXPECT_FALSE(d.FraRange->isEnabled());
    d.Topt[1]->setChecked(true);
    // Selecting Topt[1] sets session.barcodeStep to -1 straight away.
    EXPECT_EQ(session.barcodeStep, -1);
    d.Text2->clear();
    d.Command1->click();
    EXPECT_EQ(user("mserver").toInt(), 1);
    EXPECT_EQ(user("zdtm").toInt(), 0);
    // The emptied Text2 is stored as 5, the value set for maxRnt in SetUp.
    EXPECT_EQ(user("maxrnt").toInt(), 5);
}

// With tmh3 already 7 digits long, typing is refused.
TEST_P(ParamsDialogTest, KeysOfTheRangeBoxes) {
    db().execute("update \"user\" set tmh1='0000001', tmh2='0000100', tmh3='0000000' where id=4");
    bm_cs d(session, db());
    d.show();
    d.Text1[2]->setFocus();
    QTest::keyClicks(d.Text1[2], "a");
    EXPECT_EQ(d.Text1[2]->text(), "0000000");  // full, and letters are refused
    // Enter in the full current box stores as "确定" does.
    QTest::keyClick(d.Text1[2], Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(user("tmh3").toString(), "0000000");
}

// Testing against server a, whose port was picked free in SetUp, must give exactly one message
// starting with the connection-test error text.
TEST_P(ParamsDialogTest, TheConnectionTestReportsADeadServer) {
    bm_cs d(session, db());
    d.Check1->setChecked(true);
    d.Combo1->setCurrentIndex(0);
    d.CmdTst->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("联机测试错误："))) << dialogs.messages().first().toStdString();
}

// Instantiates the TEST_P cases above over the parameters this macro supplies.
FOLIUM_DB_TEST_BACKENDS(ParamsDialogTest);

}  // namespace
}  // namespace folium::zubo::testing
