// The type and unit lists, the reader list, the card dialog and the re-issue list.

#include "jimu_fixture.h"

#include "readers/jimu/frm_list_editor.h"
#include "readers/jimu/print_dialogs.h"
#include "readers/jimu/reader_card_print.h"
#include "readers/jimu/reader_list_print.h"

#include "common/db/guard/procedures.h"
#include "readers/records/photo.h"
#include "readers/records/reader_routines.h"
#include "common/db/dates.h"
#include "common/report/layout.h"
#include "common/report/report.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace folium::jimu::testing {
namespace {

class ListsTest : public JimuDbTest {
protected:
    // The routines are registered so procedures such as sel_dzz can be called by the card and list
    // forms and by the tests.
    void SetUp() override {
        JimuDbTest::SetUp();
        readers::registerReaderRoutines(db::ProcedureRegistry::instance());
    }
};

// Row 1 is 学生. After moving it up and saving, id 1 holds 学生, yet 学生 keeps zdjs 5 and 教师 keeps jrrq
// 60: the rules follow the name. The new 职工 has none.
TEST_P(ListsTest, TypeMovedUpInTheFormKeepsItsRules) {
    frmParaList f(ListKind::Types, db());
    f.Form_Load();
    ASSERT_EQ(f.List1->count(), 2);
    f.List1->setCurrentRow(1);  // 学生
    f.Up();
    f.Text1->setText(QStringLiteral("职工"));
    f.Add();
    f.Save();
    EXPECT_EQ(db().scalar("select dzlx from para where id=1").toString(), QStringLiteral("学生"));
    EXPECT_EQ(db().scalar("select zdjs from para where dzlx='学生'").toInt(), 5);
    EXPECT_EQ(db().scalar("select jrrq from para where dzlx='教师'").toInt(), 60);
    EXPECT_TRUE(db().scalar("select zdjs from para where dzlx='职工'").isNull());
}

// A unit padded with spaces still counts as the listed 中文系, so Add refuses it under 输入提示. Refresh
// builds the list from readers' units: with none it refuses and keeps both entries. With one
// reader in 化学系 it lists only that, and Save leaves one unit in para.
TEST_P(ListsTest, AddRefusesEmptyOrListedAndRefreshNeedsReaders) {
    frmParaList f(ListKind::Units, db());
    f.Form_Load();
    f.Text1->setText(QStringLiteral(" 中文系 "));
    f.Add();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("输入读者单位错误，请重新输入！"));
    EXPECT_EQ(dialogs.asked().value(0).title, QStringLiteral("输入提示"));
    f.Refresh();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("读者数据库中无相关信息！"));
    EXPECT_EQ(f.List1->count(), 2);
    addReader(QStringLiteral("000001"), QStringLiteral("甲"), QStringLiteral("化学系"));
    f.Refresh();
    EXPECT_EQ(f.List1->count(), 1);
    f.Save();
    EXPECT_EQ(count("select count(*) from para where dzdw is not null"), 1);
}

TEST_P(ListsTest, ReaderListOfATypeCountsItsReaders) {
    // 35 readers in one transaction: odd numbers in 中文系, even in 物理系.
    db::Transaction tx(db());
    for (int i = 1; i <= 35; ++i)
        addReader(QString::number(i).rightJustified(6, QLatin1Char('0')), QStringLiteral("读者%1").arg(i),
                  i % 2 ? QStringLiteral("中文系") : QStringLiteral("物理系"), QStringLiteral("学生"));
    tx.commit();
    frmdzqd f(session, db());
    f.Form_Load();
    f.cmbUnit->setCurrentText(QStringLiteral("物理系"));
    // 数学系 reaches para and the combo after Form_Load, so a unit with no readers can be chosen, and
    // printing it must report no matching records.
    db().execute("update para set dzdw='数学系' where id=3");
    f.cmbUnit->addItem(QStringLiteral("数学系"));
    f.cmbUnit->setCurrentText(QStringLiteral("数学系"));
    f.cmdOk_Click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("没有符合条件的记录，请重新选择！"));

    // Type 学生 covers all 35 readers. The total is accepted with or without the spaces before 人,
    // and the footer must number the pages.
    f.optType->setChecked(true);
    f.cmbType->setCurrentText(QStringLiteral("学生"));
    dialogs.answerPrint(true);
    f.cmdOk_Click();
    const QList<ui::Asked> previews = dialogs.asked(ui::DialogKind::Preview);
    ASSERT_EQ(previews.size(), 1);
    QString all;
    for (const ui::RecordedPage& page : previews.first().pages) all += page.plainText() + QLatin1Char('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("测试图书馆读者清单")));
    EXPECT_TRUE(all.contains(QStringLiteral("读者类型：\n学生")));
    EXPECT_TRUE(all.contains(QStringLiteral("读者单位")));
    EXPECT_TRUE(all.contains(QStringLiteral("合　　　　计：\n35\n  人")) ||
                all.contains(QStringLiteral("合　　　　计：\n35\n人"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("物理系")));
    EXPECT_TRUE(all.contains(QStringLiteral("第1页，共")));
}

TEST_P(ListsTest, UnitsAreListedInPinyinOrder) {
    // Code-point order would put 中文系 first.
    db().execute("update para set dzdw='安全处' where id=3");
    // The unit editor and the card dialog's combo must both list 安全处, 物理系, 中文系, and the card
    // dialog preselects the first.
    frmParaList editor(ListKind::Units, db());
    editor.Form_Load();
    QStringList listed;
    for (int i = 0; i < editor.List1->count(); ++i) listed << editor.List1->item(i)->text();
    const QStringList pinyin{QStringLiteral("安全处"), QStringLiteral("物理系"), QStringLiteral("中文系")};
    EXPECT_EQ(listed, pinyin);

    frmdzz cards(session, db());
    cards.Form_Load();
    QStringList offered;
    for (int i = 0; i < cards.cmbUnit->count(); ++i) offered << cards.cmbUnit->itemText(i);
    EXPECT_EQ(offered, pinyin);
    EXPECT_EQ(cards.cmbUnit->currentText(), QStringLiteral("安全处"));
}

TEST_P(ListsTest, CardDialogChecksTheRange) {
    frmdzz f(session, db());
    f.Form_Load();
    // The five-digit start fails the six-digit rule before the order is looked at. Once it has six
    // digits, 000020 to 000010 is out of order, and that message is titled 系统提示.
    f.optCard->setChecked(true);
    f.txtFrom->setText(QStringLiteral("00020"));
    f.txtTo->setText(QStringLiteral("000010"));
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("读者证号应为6位，请重新输入!"));
    f.txtFrom->setText(QStringLiteral("000020"));
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("起始号码应小于或等于终止号码，请重新输入!"));
    EXPECT_EQ(dialogs.asked().value(1).title, QStringLiteral("系统提示"));
    // A right range prints: none of its cards is a reader.
    f.txtTo->setText(QStringLiteral("000030"));
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.messages().value(2), QStringLiteral("没有符合条件的记录，请重新选择！"));
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Preview).isEmpty());
}

// All the texts the previews drew, page after page.
QString previewText(const ui::ScriptedDialogs& dialogs) {
    QString all;
    for (const ui::Asked& preview : dialogs.asked(ui::DialogKind::Preview))
        for (const ui::RecordedPage& page : preview.pages) all += page.plainText() + QLatin1Char('\n');
    return all;
}

TEST_P(ListsTest, CardsPrintByUnitTypeOrRangeWithOrWithoutThePhotoPlace) {
    addReader(QStringLiteral("000101"), QStringLiteral("张甲"), QStringLiteral("中文系"), QStringLiteral("学生"));
    addReader(QStringLiteral("000102"), QStringLiteral("李乙"), QStringLiteral("物理系"), QStringLiteral("教师"));
    addReader(QStringLiteral("000200"), QStringLiteral("王丙"), QStringLiteral("物理系"), QStringLiteral("学生"));
    QImage face(30, 40, QImage::Format_RGB32);
    face.fill(Qt::blue);
    db().execute("update reader set zp=? where dzzh=?", {readers::PhotoBytes(face), QStringLiteral("000102")});
    // Of the three readers, only 000102 has a photo.
    frmdzz f(session, db());
    f.Form_Load();
    struct Case {
        QRadioButton* option;
        QString criterion;
        bool photo;
        QStringList cards, notCards;
    };
    // One string fills all three criteria fields, so only the checked option's field matters. 物理系
    // picks 000102 and 000200, 学生 picks 000101 and 000200, and 000100-000199 is split into from
    // and to, picking 000101 and 000102.
    const Case cases[] = {
        {f.optUnit, QStringLiteral("物理系"), false, {"000102", "000200"}, {"000101"}},
        {f.optType, QStringLiteral("学生"), true, {"000101", "000200"}, {"000102"}},
        {f.optCard, QStringLiteral("000100-000199"), true, {"000101", "000102"}, {"000200"}},
    };
    for (const Case& c : cases) {
        // Cleared each time so every case checks only its own preview and messages.
        dialogs.clear();
        c.option->setChecked(true);
        f.cmbUnit->setCurrentText(c.criterion);
        f.cmbType->setCurrentText(c.criterion);
        f.txtFrom->setText(c.criterion.section(QLatin1Char('-'), 0, 0));
        f.txtTo->setText(c.criterion.section(QLatin1Char('-'), 1, 1));
        (c.photo ? f.optPhoto : f.optNoPhoto)->setChecked(true);
        dialogs.answerPrint(true);
        f.cmdPrint_Click();
        ASSERT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1) << c.criterion.toStdString();
        const QString all = previewText(dialogs);
        EXPECT_TRUE(all.contains(QStringLiteral("测试图书馆读者证"))) << all.toStdString();
        for (const QString& card : c.cards) EXPECT_TRUE(all.contains(card)) << card.toStdString();
        for (const QString& card : c.notCards) EXPECT_FALSE(all.contains(card)) << card.toStdString();
        // Each case prints two cards, so 贴照片 appears twice with the photo place and never without
        // it. None of these prints is a reissue, so 补办 is absent.
        EXPECT_EQ(all.count(QStringLiteral("贴照片")), c.photo ? 2 : 0);
        EXPECT_FALSE(all.contains(QStringLiteral("补办")));
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

TEST_P(ListsTest, TheFourCardLayoutsLayOutTheirCards) {
    addReader(QStringLiteral("000101"), QStringLiteral("张甲"));
    // With @name and @endno both 000101 the procedure returns the one reader the layouts are
    // given.
    db::ResultTable rows = db::ProcedureRegistry::instance().call(
        db(), QStringLiteral("sel_dzz"), {{QStringLiteral("@flag"), 2}, {QStringLiteral("@name"), QStringLiteral("000101")},
                                          {QStringLiteral("@endno"), QStringLiteral("000101")}});
    ASSERT_EQ(rows.rowCount(), 1);
    // The four reissue and photo combinations each lay out one page with card, name, sex and the
    // card wrapped in asterisks as barcode text. The photo mark and the reissue label appear only
    // with their flag, and each combination has its own layout name.
    for (const bool reissue : {false, true})
        for (const bool photo : {false, true}) {
            ReaderCards cards{QStringLiteral("测试图书馆"), reissue, photo, {}, rows};
            const report::LaidOutReport laid = report::layOut(*readerCardReport(cards));
            ASSERT_EQ(laid.pages.size(), 1);
            const report::Page& page = laid.pages[0];
            EXPECT_EQ(page.texts(QStringLiteral("Text1")), QStringList{QStringLiteral("000101")});
            EXPECT_EQ(page.texts(QStringLiteral("Text2")), QStringList{QStringLiteral("张甲")});
            EXPECT_EQ(page.texts(QStringLiteral("Text3")), QStringList{QStringLiteral("男")});
            EXPECT_EQ(page.texts(QStringLiteral("Barcode")), QStringList{QStringLiteral("*000101*")});
            EXPECT_EQ(page.texts(QStringLiteral("PhotoMark")).size(), photo ? 1 : 0);
            EXPECT_EQ(page.texts(QStringLiteral("Reissue")).size(), reissue ? 1 : 0);
            EXPECT_EQ(cardLayoutName(cards), reissue ? (photo ? "drp_PRTZPdzz" : "drp_PRTZP")
                                                     : (photo ? "drp_NewZPdzz" : "drp_dzz"));
        }
}

TEST_P(ListsTest, ReissuedCardsPrintAndAreStoredOnYesOnlyOnce) {
    addReader(QStringLiteral("000100"), QStringLiteral("甲"));
    addReader(QStringLiteral("000150"), QStringLiteral("乙"));
    frmbz f(session, db());
    // An empty reissue list only reports that there are no records, and nothing is previewed.
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("没有符合条件的记录!"));
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Preview).isEmpty());
    f.txtFrom->setText(QStringLiteral("000100"));
    f.txtTo->setText(QStringLiteral("000199"));
    // The range 000100 to 000199 lists both readers.
    f.cmdAdd_Click();

    const QString question = QStringLiteral("您需要将本次补办读者证的所有资料都保存以备查询吗？");
    dialogs.clear();
    // Answering No still previews the reissued cards with two photo marks, but stores nothing in
    // dzbz.
    dialogs.answer(ui::Button::No);
    f.optPhoto->setChecked(true);
    f.cmdPrint_Click();
    const QString all = previewText(dialogs);
    EXPECT_TRUE(all.contains(QStringLiteral("补办")));
    EXPECT_TRUE(all.contains(QStringLiteral("000150")));
    EXPECT_EQ(all.count(QStringLiteral("贴照片")), 2);
    EXPECT_EQ(dialogs.messages(), QStringList{question});
    EXPECT_EQ(count("select count(*) from dzbz"), 0);

    dialogs.answer(ui::Button::Yes);
    f.cmdPrint_Click();
    // Yes stores one dzbz row per listed reader, with its name and expiry date.
    EXPECT_EQ(count("select count(*) from dzbz"), 2);
    EXPECT_EQ(db().scalar("select dzxm from dzbz where dzzh='000150'").toString(), QStringLiteral("乙"));
    EXPECT_EQ(db::readDate(db().scalar("select yxq from dzbz where dzzh='000150'")), QDate(2030, 8, 31));
    // Printed again: nothing new to store, nothing asked.
    const qsizetype asked = dialogs.messages().size();
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.messages().size(), asked);
    // A reader added later is the only one stored next time.
    f.txtFrom->setText(QStringLiteral("000100"));
    f.txtTo->setText(QStringLiteral("000100"));
    f.cmdAdd_Click();
    dialogs.answer(ui::Button::Yes);
    f.cmdPrint_Click();
    // 000100 now has two dzbz rows and 000150 keeps one, so only the newly listed reader was
    // stored.
    EXPECT_EQ(count("select count(*) from dzbz"), 3);
    EXPECT_EQ(count("select count(*) from dzbz where dzzh='000100'"), 2);
}

TEST_P(ListsTest, ReissueListCountsARangeTwiceAndEmptiesRowByRow) {
    addReader(QStringLiteral("000100"), QStringLiteral("甲"));
    addReader(QStringLiteral("000150"), QStringLiteral("乙"));
    addReader(QStringLiteral("000300"), QStringLiteral("丙"));
    frmbz f(session, db());
    f.txtFrom->setText(QStringLiteral("000100"));
    f.txtTo->setText(QStringLiteral("000199"));
    // The same range added twice lists its two readers twice, four rows in all; 000300 lies
    // outside it.
    f.cmdAdd_Click();
    f.txtFrom->setText(QStringLiteral("000100"));
    f.txtTo->setText(QStringLiteral("000199"));
    f.cmdAdd_Click();
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("共有[4]个读者证待打印"));
    // 100 is not a six-digit card and is refused; with optStatus checked no reader matches.
    f.txtFrom->setText(QStringLiteral("100"));
    f.cmdAdd_Click();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("读者证号错误!"));
    f.optStatus->setChecked(true);
    f.cmdAdd_Click();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("没有符合条件的记录!"));
    // Row 0 is the header. Selecting row 1 and clearing removes one listed reader each time, so
    // four rounds bring the count to 0, the header remains, and nothing reaches dzbz.
    for (int i = 0; i < 4; ++i) {
        f.mfg_Click(1);
        f.cmdClear_Click();
    }
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("共有[0]个读者证待打印"));
    EXPECT_EQ(f.mfg->item(0, 1)->text(), QStringLiteral("读者证号"));
    EXPECT_EQ(count("select count(*) from dzbz"), 0);
}

// Runs each TEST_P case above once for each backend this macro supplies.
FOLIUM_DB_TEST_BACKENDS(ListsTest);

}  // namespace
}  // namespace folium::jimu::testing
