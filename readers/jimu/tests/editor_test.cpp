// The reader editor: next card numbers, the checks of save, the template of a
// new reader, photographs through the capture control, modify and rename.

#include "jimu_fixture.h"

#include "readers/jimu/frm_dzlr.h"
#include "readers/jimu/frm_jimu.h"
#include "readers/jimu/frm_pzp.h"

#include "capture/camlet_ctrl.h"
#include "capture/frame_source.h"
#include "capture/test_source.h"
#include "readers/records/photo.h"
#include "readers/records/reader_template.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/testing/parent_rows.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace folium::jimu::testing {
namespace {

// Every test gets the JimuDbTest rows, session and scripted dialogs; the TEST_P cases run once for
// each backend given by the macro at the end.
class EditorTest : public JimuDbTest {
protected:
    // Form_Load has to run before any test touches the controls; the caller owns the returned
    // form.
    std::unique_ptr<frmJIMU> open() {
        auto form = std::make_unique<frmJIMU>(session, db());
        form->Form_Load();
        return form;
    }
    // Shows the reader of that card (searching for it) and adds after it.
    void addAfter(frmJIMU& f, const QString& card) {
        // Index 0 of Combo1 is the card-number search (dzzh in the widths test), so Search shows
        // that reader and Add proposes the card after it.
        f.Combo1->setCurrentIndex(0);
        f.Text1->setText(card);
        f.Search();
        f.Add();
    }
};

// Each search field's character limit must match its column: card 50, name 100, unit 100. Going
// from 2 down to 0 makes each setCurrentIndex differ from the one before it.
TEST_P(EditorTest, TheSearchBoxTakesNoMoreThanTheFieldsColumnHolds) {
    const auto f = open();
    const int widths[] = {50, 100, 100};  // 证号 姓名 读者单位: reader.dzzh, dzxm, dzdw
    for (int i : {2, 1, 0}) {
        f->Combo1->setCurrentIndex(i);
        EXPECT_EQ(folium::ui::characterLimit(f->Text1), widths[i]) << i;
    }
}

// 000457 and 000458 are adjacent, so adding after 000457 proposes 000458, which is taken. Save
// must give the duplicate message and stay in edit mode.
TEST_P(EditorTest, AddProposesTheNextCardAndSaveChecksLengthAndDuplicates) {
    addReader(QStringLiteral("000457"), QStringLiteral("甲"));
    addReader(QStringLiteral("999999"), QStringLiteral("乙"));
    addReader(QStringLiteral("000458"), QStringLiteral("丙"));
    auto f = open();
    addAfter(*f, QStringLiteral("000457"));
    EXPECT_EQ(f->Text2[0]->text(), QStringLiteral("000458"));
    f->Text2[2]->setText(QStringLiteral("丁"));
    f->Save();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("读者证号重复！保存不成功"));
    EXPECT_TRUE(f->editing());
    f->Cancel();

    dialogs.clear();
    addAfter(*f, QStringLiteral("999999"));
    // 999999 + 1 = 1000000 has seven digits. The proposal is not capped at the session's cardLen
    // of 6, so the length check at save refuses it and the reader count stays 3.
    EXPECT_EQ(f->Text2[0]->text(), QStringLiteral("1000000"));
    f->Text2[2]->setText(QStringLiteral("丁"));
    f->Save();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("读者证号为[6]位数字！"));
    EXPECT_EQ(count("select count(*) from reader"), 3);

    dialogs.clear();
    // Still editing after the refused save. A free six-digit card lets the remaining checks be
    // walked one by one; value(1) below is the second message since clear(), because the
    // empty-name one is value(0).
    f->Text2[0]->setText(QStringLiteral("000600"));
    f->Text2[2]->clear();
    f->Save();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("读者姓名不能为空！"));
    f->Text2[2]->setText(QStringLiteral("丁"));
    f->Text2[3]->setText(QStringLiteral("abc"));
    f->Save();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("欠款金额只能是数字!"));
    // 1.5 passes the number check: the row holds 150 cents, and the field is redrawn as 1.50 after
    // the save.
    f->Text2[3]->setText(QStringLiteral("1.5"));
    f->Save();
    EXPECT_FALSE(f->editing());
    EXPECT_EQ(db().scalar("select dzxm from reader where dzzh='000600'").toString(), QStringLiteral("丁"));
    EXPECT_EQ(db().select("select qkje from reader where dzzh='000600'").row(0).money("qkje"), Money::fromCents(150));
    EXPECT_EQ(f->Text2[3]->text(), QStringLiteral("1.50")) << "arrears are shown with two places";

    // Out of edit mode, A12 cannot be counted up, so Add proposes no card and leaves the field
    // empty.
    f->Text2[0]->setText(QStringLiteral("A12"));
    f->Add();
    EXPECT_TRUE(f->Text2[0]->text().isEmpty());
}

// Without a stored template the combos take their first entries: status, sex, unit 中文系 and type 教师
// from para id 1. The dates at dtpk[1] and dtpk[2] take today, and arrears take 0.
TEST_P(EditorTest, NewReaderStartsFromTheTemplate) {
    auto f = open();
    f->Add();  // no template: first positions and today's dates
    EXPECT_EQ(f->cmb[0]->currentText(), QStringLiteral("有效"));
    EXPECT_EQ(f->cmb[1]->currentText(), QStringLiteral("男"));
    EXPECT_EQ(f->cmb[2]->currentText(), QStringLiteral("中文系"));
    EXPECT_EQ(f->cmb[4]->currentText(), QStringLiteral("教师"));
    EXPECT_EQ(f->dtpk[1]->date(), QDate::currentDate());
    EXPECT_EQ(f->dtpk[2]->date(), QDate::currentDate());
    EXPECT_EQ(f->Text2[3]->text(), QStringLiteral("0"));
    f->Cancel();

    // The template form stores for user 7 a $-separated string: sex index 1, status 2, unit -1 (no
    // selection), type 1, then both dates as yyyy-MM-dd, with a trailing $. Sex comes before
    // status in the string.
    frmDZLR t(session, db());
    t.Form_Load();
    t.cmbSex->setCurrentIndex(1);
    t.cmbStatus->setCurrentIndex(2);
    t.cmbUnit->setCurrentIndex(-1);
    t.cmbType->setCurrentIndex(1);
    t.dtpStart->setDate(QDate(2026, 9, 1));
    t.dtpEnd->setDate(QDate(2030, 8, 31));
    t.cmdSave_Click();
    EXPECT_EQ(db().scalar("select dzmb from \"user\" where id=7").toString(),
              QStringLiteral("1$2$-1$1$2026-09-01$2030-08-31$"));
    // Add now applies the template: index 1 of sex and type, index 2 of status, an empty unit for
    // index -1, and the template's end date in dtpk[2].
    f->Add();
    EXPECT_EQ(f->cmb[1]->currentText(), QStringLiteral("女"));
    EXPECT_EQ(f->cmb[0]->currentText(), QStringLiteral("停用"));
    EXPECT_TRUE(f->cmb[2]->currentText().isEmpty());
    EXPECT_EQ(f->cmb[4]->currentText(), QStringLiteral("学生"));
    EXPECT_EQ(f->dtpk[2]->date(), QDate(2030, 8, 31));
}

// One login on two workstations: both template dialogs read the same template; A
// saves its sex, then B its unit: B is refused with the shared message and A's
// template stays; read again, B's save goes.
TEST_P(EditorTest, ATemplateSavedAtAnotherDeskMeanwhileIsNotOverwritten) {
    // A second connection acts as the other desk; the copied session keeps user id 7, so both
    // dialogs edit the same user row.
    auto deskB = testDatabase().openAnother();
    JimuSession sessionB = session;
    frmDZLR a(session, db());
    frmDZLR b(sessionB, *deskB);
    a.Form_Load();
    b.Form_Load();
    a.cmbSex->setCurrentIndex(1);
    a.cmdSave_Click();
    const QString saved = db().scalar("select dzmb from \"user\" where id=7").toString();
    // Sex index 1 leads the string, which shows A's save landed before B tries its own.
    ASSERT_TRUE(saved.startsWith(QStringLiteral("1$"))) << saved.toStdString();
    b.cmbUnit->setCurrentIndex(1);
    b.cmdSave_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
    EXPECT_EQ(db().scalar("select dzmb from \"user\" where id=7").toString(), saved);
    // Reloading makes A's stored string B's starting point, so this save is accepted and keeps A's
    // sex: sex 1, status 0, unit 1.
    b.Form_Load();
    b.cmbUnit->setCurrentIndex(1);
    b.cmdSave_Click();
    EXPECT_TRUE(db().scalar("select dzmb from \"user\" where id=7").toString().startsWith(QStringLiteral("1$0$1$")));
}

TEST_P(EditorTest, AnEmptyBirthDateTakesATypedDate) {
    auto f = open();
    f->Add();
    QDateEdit* birth = f->dtpk[0];
    // The empty birth date is shown as a single space, and typing eight digits as year, month, day
    // must fill it.
    EXPECT_EQ(birth->text(), QStringLiteral(" "));
    QTest::keyClicks(birth, QStringLiteral("19900517"));
    EXPECT_EQ(birth->date(), QDate(1990, 5, 17));
    f->Cancel();
}

TEST_P(EditorTest, PhotoTakenThroughTheCaptureControlIsStoredAndShownAgain) {
    // While this scope lives, the capture control reads frames from the test source.
    capture::FrameSourceScope sources([] { return std::make_unique<capture::TestSource>(); });
    auto f = open();
    // No reader has card 000100, so Add proposes 000101; the saved row is looked up under that
    // card below.
    f->Text2[0]->setText(QStringLiteral("000100"));
    f->Add();
    f->Text2[2]->setText(QStringLiteral("照相的读者"));
    QImage shot;
    // Queued before PhotoOperation, which blocks in the modal photo form. The check waits up to 30
    // s for the capture control's first frame so that OK has a frame to take.
    whenModalOpens([&](QWidget* modal) {
        auto* form = qobject_cast<frmpzp*>(modal);
        ASSERT_NE(form, nullptr);
        QElapsedTimer t;
        t.start();
        while (form->cp->frameBitmap().isEmpty() && t.elapsed() < 30000) QTest::qWait(20);
        form->cmdOk_Click();
    });
    f->PhotoOperation(QStringLiteral("拍摄照片"));
    // If no photo came back, the dialog messages are printed to show why.
    ASSERT_FALSE(f->photo().isNull()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    shot = f->photo();
    f->Save();
    ASSERT_FALSE(f->editing());

    const QByteArray stored = db().scalar("select zp from reader where dzzh='000101'").toByteArray();
    // BM is the bitmap file signature, so the photo is kept in zp as a BMP.
    EXPECT_TRUE(stored.startsWith("BM"));
    // A second editor reads the row back: the size and one sample pixel must match the shot, and
    // the picture label must hold a pixmap.
    auto again = open();
    again->Text1->setText(QStringLiteral("000101"));
    again->Search();
    ASSERT_FALSE(again->photo().isNull());
    EXPECT_EQ(again->photo().size(), shot.size());
    EXPECT_EQ(again->photo().pixel(5, 5), shot.pixel(5, 5));
    ASSERT_NE(again->Img->pixmap().isNull(), true);

    // Removing the photo stores none; a row whose bytes are no picture shows none.
    again->Modify();
    // Deleting the photo in edit mode and saving must leave zp holding bytes that PhotoImage does
    // not load as a picture.
    again->PhotoOperation(QStringLiteral("删除照片"));
    again->Save();
    EXPECT_TRUE(readers::PhotoImage(db().scalar("select zp from reader where dzzh='000101'").toByteArray()).isNull());
    // Bytes that are not a picture must show no photo rather than break the search.
    db().execute("update reader set zp=? where dzzh='000101'", {QByteArray("junk")});
    again->Search();
    EXPECT_TRUE(again->photo().isNull());
}

TEST_P(EditorTest, AFailedShotIsReportedAndClosingKeepsThePhoto) {
    capture::FrameSourceScope sources([] { return std::make_unique<capture::TestSource>(); });
    auto f = open();
    f->Add();
    // This 4x4 picture is what a failed shot must leave in place.
    const QImage before(4, 4, QImage::Format_RGB32);
    f->setPhoto(before);
    // The transfer file cannot be written where a folder of its name stands.
    QDir().mkpath(readers::TransferFilePath());
    // OK cannot write the transfer file, so the error appears and the form stays open; closing it
    // must hand back no new photo.
    whenModalOpens([&](QWidget* modal) {
        auto* form = qobject_cast<frmpzp*>(modal);
        ASSERT_NE(form, nullptr);
        form->cmdOk_Click();
        EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("拍照错误，请重试！"));
        EXPECT_TRUE(form->isVisible());
        form->cmdClose->click();
    });
    f->PhotoOperation(QStringLiteral("拍摄照片"));
    // The folder is removed so later tests can write the transfer file.
    QDir(readers::TransferFilePath()).removeRecursively();
    EXPECT_EQ(f->photo().size(), before.size());
}

// Reader 000002 has no unit and no type, plus a loan (lt) and an arrears row (fk) on copy 0000001.
TEST_P(EditorTest, ModifyWritesOnlyThisReadersValuesAndARenameCarriesTheLoans) {
    addReader(QStringLiteral("000001"), QStringLiteral("有单位"), QStringLiteral("物理系"), QStringLiteral("教师"));
    addReader(QStringLiteral("000002"), QStringLiteral("无单位"), QString(), QString());
    db::testing::ensureCopy(db(), QStringLiteral("0000001"));
    db().execute("insert into lt (tmh, dzzh) values ('0000001', '000002')");
    db().execute("insert into fk (tmh, dzzh, qkje) values ('0000001', '000002', 3)");
    auto f = open();
    // mf1_Click selects a grid row. Moving from a reader with a unit to one without must empty the
    // unit combo, or the save below would give 000002 物理系.
    f->mf1_Click(1);
    EXPECT_EQ(f->cmb[2]->currentText(), QStringLiteral("物理系"));
    f->mf1_Click(2);
    EXPECT_TRUE(f->cmb[2]->currentText().isEmpty());
    f->Modify();
    // 000002 is renamed to 000009 and only its phone changes. After the save, unit and type are
    // still empty and the loan and arrears rows follow the new card.
    f->Text2[0]->setText(QStringLiteral("000009"));
    f->Text2[5]->setText(QStringLiteral("5550123"));
    f->Save();
    ASSERT_FALSE(f->editing()) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    const auto row = db().select("select dzdw, dzlx, dh from reader where dzzh='000009'").rows.value(0);
    EXPECT_TRUE(row.value(0).toString().isEmpty());
    EXPECT_TRUE(row.value(1).toString().isEmpty());
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("5550123"));
    EXPECT_EQ(count("select count(*) from lt where dzzh='000009'"), 1);
    EXPECT_EQ(count("select count(*) from fk where dzzh='000009'"), 1);

    // Onto another reader's card: the save error, nothing changed.
    f->Modify();
    // 000001 belongs to another reader, so the save fails with 保存错误！ and the loan stays on 000009.
    f->Text2[0]->setText(QStringLiteral("000001"));
    f->Save();
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("保存错误！")));
    EXPECT_EQ(count("select count(*) from lt where dzzh='000009'"), 1);
}

TEST_P(EditorTest, SearchTakesItsTextAsAValueAndDeleteAsks) {
    addReader(QStringLiteral("000001"), QStringLiteral("O'Neil"));
    addReader(QStringLiteral("000002"), QStringLiteral("王五"));
    auto f = open();
    // Index 1 searches names. A lone apostrophe must match as text, finding only O'Neil.
    f->Combo1->setCurrentIndex(1);
    f->Text1->setText(QStringLiteral("'"));
    f->Search();
    EXPECT_EQ(f->readerCount(), 1);
    EXPECT_EQ(f->Text2[2]->text(), QStringLiteral("O'Neil"));
    // With no match the message is shown and readerCount is 2 afterwards.
    f->Text1->setText(QStringLiteral("无此人"));
    f->Search();
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("没有所需数据！"));
    EXPECT_EQ(f->readerCount(), 2);
    f->Text1->clear();
    f->Search();
    EXPECT_EQ(dialogs.messages().value(1), QStringLiteral("查询内容不能为空！"));

    // Row 2 is 000002. Answering No keeps both readers; Yes deletes it after the confirmation
    // question, and the form then shows 000001.
    f->mf1_Click(2);
    dialogs.answer(ui::Button::No);
    f->Delete();
    EXPECT_EQ(count("select count(*) from reader"), 2);
    dialogs.answer(ui::Button::Yes);
    f->Delete();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("删除的记录将不能恢复，您确定要删除？"));
    EXPECT_EQ(count("select count(*) from reader where dzzh='000002'"), 0);
    EXPECT_EQ(f->Text2[0]->text(), QStringLiteral("000001"));
}

TEST_P(EditorTest, ClosingWhileEditingAsksToSave) {
    auto f = open();
    // Shown first so that isVisible at the end tells whether closing was held back. Card 000009
    // before Add makes the proposal 000010, which answering Yes to the unsaved-record question
    // stores.
    f->show();
    f->Text2[0]->setText(QStringLiteral("000009"));
    f->Add();
    f->Text2[2]->setText(QStringLiteral("新人"));
    dialogs.answer(ui::Button::Yes);
    f->close();
    EXPECT_EQ(dialogs.asked().value(0).text, QStringLiteral("当前记录未存盘，请确认是否存盘！"));
    EXPECT_EQ(count("select count(*) from reader where dzzh='000010'"), 1);
    EXPECT_TRUE(f->isVisible());
}

// Runs each TEST_P case above once for each backend this macro supplies.
FOLIUM_DB_TEST_BACKENDS(EditorTest);

}  // namespace
}  // namespace folium::jimu::testing
