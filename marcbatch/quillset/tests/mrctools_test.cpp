// The MARC file editor: reading a file (separators, refusal, junk), showing
// and storing back a record, export and import of the list, a spreadsheet of
// record texts, and the record check.

#include "quillset_fixture.h"

#include "marcbatch/marcfile/tests/marc_samples.h"
#include "marcbatch/quillset/frm_mrctools.h"

#include "cataloguing/marc/field_table.h"
#include "common/text/gbk.h"
#include "common/testing/wait_until.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace folium::quillset::testing {
namespace {

using marcbatch::testing::makeRecord;

// Every test gets the same session from session(): login, operator name, library and user id 5.
// Import checks later match the stored rows against that operator name.
class MrcToolsTest : public QuillsetTest {
protected:
    QuillsetSession session() {
        QuillsetSession s;
        s.loginName = "wang";
        s.operatorName = QStringLiteral("王编目");
        s.libraryName = QStringLiteral("测试图书馆");
        s.userId = 5;
        return s;
    }
    // The file opens with two CR LF pairs, which are 4 bytes that belong to no record, and each
    // record is followed by CR LF. This is why an export is compared against
    // threeRecords().mid(4).
    QByteArray threeRecords() {
        QByteArray file = "\r\n\r\n";
        for (int i = 1; i <= 3; ++i) file += makeRecord(QString::number(i), QStringLiteral("题名%1").arg(i)) + "\r\n";
        return file;
    }
    QuillsetSession m_session = session();
};

// Collects the list's item texts in row order, so a whole list can be compared with one
// QStringList.
QStringList listTexts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

TEST_P(MrcToolsTest, ReadsRecordsFollowedByCrLfAndShowsTheFirst) {
    writeFile("three.ISO", threeRecords());
    frm_MrcTools form(m_session, db());
    dialogs.answerFile(file("three.ISO"));
    form.CmdAdd_Click();
    EXPECT_EQ(listTexts(*form.biblst), (QStringList{QStringLiteral("题名1"), QStringLiteral("题名2"), QStringLiteral("题名3")}));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("读取完成,共[3]条记录"));
    EXPECT_EQ(form.ShownRecordIndex, 0);
    EXPECT_FALSE(form.CmdDel->isEnabled());
    EXPECT_TRUE(form.CmdAdd->isEnabled());
    // Three records give four slots: RecordTexts holds one slot more than the number of records
    // read.
    EXPECT_EQ(form.RecordTexts.size(), 4);  // an empty slot after the last record
    EXPECT_EQ(form.biblst->toolTip(), QStringLiteral("当前选中第[1]条记录!"));
    EXPECT_EQ(form.MrcGrd->item(1, 2)->text(), QStringLiteral("题名1"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    photograph(form, QStringLiteral("quillset_frm_mrctools"));

    // An empty file and one without a record terminator are refused; the list stays.
    writeFile("empty.ISO", "");
    // The empty file has no bytes at all, and the other file has text but no 0x1D record
    // terminator. Both are refused with the same message, and the three records read earlier stay
    // listed.
    writeFile("none.ISO", "no records here\r\n");
    for (const char* name : {"empty.ISO", "none.ISO"}) {
        dialogs.answerFile(file(name));
        form.CmdAdd_Click();
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("非法的MARC文件，请确认后再导入!")) << name;
        EXPECT_EQ(form.biblst->count(), 3);
    }
    // Upper-case ".XLS" is read as a text file.
    writeFile("upper.XLS", "x");
    // The ".XLS" name is in upper case, so the one-byte file is taken as text and refused like a
    // bad MARC file rather than opened as a workbook.
    dialogs.answerFile(file("upper.XLS"));
    form.CmdAdd_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("非法的MARC文件，请确认后再导入!"));
}

TEST_P(MrcToolsTest, JunkBetweenRecordsIsSkippedAndReported) {
    const QByteArray a = makeRecord("1", "a"), b = makeRecord("2", "b");
    // One NUL byte comes before each record, so there are two stretches of one junk byte each.
    // That is why the report reads [2] places and [2] bytes.
    writeFile("junk.ISO", QByteArray("\0", 1) + a + "\r\n" + QByteArray("\0", 1) + b + "\r\n");
    frm_MrcTools form(m_session, db());
    // readFile takes the path directly, so no file dialog answer is queued here.
    form.readFile(file("junk.ISO"));
    EXPECT_EQ(listTexts(*form.biblst), (QStringList{"a", "b"}));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("文件中有[2]处共[2]字节不是MARC记录"))) << dialogs.messages().first().toStdString();
}

TEST_P(MrcToolsTest, AnEditIsStoredBackOnlyOnYesAndOnlyStoredEditsAreExported) {
    writeFile("three.ISO", threeRecords());
    frm_MrcTools form(m_session, db());
    // The window has to be shown, because Vtxt->isVisible() is false while its parent is hidden.
    form.show();
    form.readFile(file("three.ISO"));
    // Edit 200$a of record 1 (grid row 1).
    form.MrcGrd_Click(1, 2);
    ASSERT_TRUE(form.Vtxt->isVisible());
    form.Vtxt->setText(QStringLiteral("新题名"));
    // commitEditors moves the editor's text into the shown record and sets RecordModified.
    // RecordTexts keeps the original until the operator confirms when leaving the record, as the
    // export below shows.
    form.commitEditors();
    EXPECT_TRUE(form.RecordModified);

    // Exported before moving on: the record as it was read.
    dialogs.answerFile(file("before.ISO"));
    form.CmdSave_Click();
    EXPECT_EQ(form.Label2->text(), QStringLiteral("导出完成，共[3]条记录"));
    EXPECT_EQ(readFile("before.ISO"), threeRecords().mid(4));

    // The answer is queued before setCurrentRow because changing the row asks the question at
    // once.
    dialogs.answer(ui::Button::Yes);
    form.biblst->setCurrentRow(1);
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("当前记录已被修改，您确认保存修改的数据吗？"));
    EXPECT_EQ(form.biblst->item(0)->text(), QStringLiteral("新题名"));
    // Reading 200$a from the stored text proves the edit reached RecordTexts[0], not only the list
    // label.
    EXPECT_EQ(marc::MarcGetField(QByteArrayView(form.RecordTexts[0]), u"200", u"a"), QStringLiteral("新题名"));
    EXPECT_FALSE(form.RecordModified);

    // No drops the edit.
    form.MrcGrd_Click(1, 2);
    form.Vtxt->setText(QStringLiteral("丢弃"));
    form.commitEditors();
    // Record 2 was edited. No drops that edit, so after moving to row 2 its title is still the
    // original.
    dialogs.answer(ui::Button::No);
    form.biblst->setCurrentRow(2);
    EXPECT_EQ(form.biblst->item(1)->text(), QStringLiteral("题名2"));

    dialogs.answerFile(file("after.ISO"));
    form.CmdSave_Click();
    const QByteArray after = readFile("after.ISO");
    // Three 0x1D terminators mean three records were written. Only the edit confirmed with Yes
    // appears in the file.
    EXPECT_EQ(after.count('\x1D'), 3);
    EXPECT_TRUE(gbk::decode(after).contains(QStringLiteral("新题名")));
}

TEST_P(MrcToolsTest, ImportAddsOnePoolRowPerRecord) {
    writeFile("three.ISO", threeRecords());
    frm_MrcTools form(m_session, db());
    form.setImportMode();
    EXPECT_EQ(form.CmdSave->text(), QStringLiteral("导入(&I)"));
    // The window is in import mode, but no records have been read yet, so CmdSave_Click returns
    // without asking.
    form.CmdSave_Click();  // nothing read yet: nothing happens
    EXPECT_TRUE(dialogs.asked().isEmpty());
    form.readFile(file("three.ISO"));
    // A No to the import question inserts nothing into tsm. The Yes below inserts one row per
    // record, with czy set to the operator name and kzh set to '0'.
    dialogs.answer(ui::Button::No);
    form.CmdSave_Click();
    EXPECT_EQ(count("select count(*) from tsm"), 0);
    dialogs.answer(ui::Button::Yes);
    form.CmdSave_Click();
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("您确认要导入以上数据到Kavio图书文献管理系统吗？"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("成功导入[3]条记录"));
    EXPECT_EQ(count("select count(*) from tsm where czy=? and kzh='0'", {QStringLiteral("王编目")}), 3);
    // Ordered by id, the first row carries the first record's title, so records are inserted in
    // file order.
    EXPECT_EQ(db().scalar("select sm from tsm order by id").toString(), QStringLiteral("题名1"));
}

// A workbook whose Sheet1 holds a heading row and one record text per row.
bool writeSheet(const QString& path, const QStringList& cells) {
    // Runs python3 with xlwt. The script writes 'marc' into row 0 and each line read from stdin
    // into the rows after it, then saves to the path passed after the script, which is
    // sys.argv[1].
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                         "import sys, xlwt\n"
                         "b = xlwt.Workbook(encoding='utf-8'); s = b.add_sheet('Sheet1'); s.write(0, 0, 'marc')\n"
                         "for i, t in enumerate(sys.stdin.read().split('\\n')):\n"
                         "    s.write(i + 1, 0, t)\n"
                         "b.save(sys.argv[1])\n",
                         path});
    // Cells are joined with newlines and sent as UTF-8, so a cell that contains a newline would
    // become two rows.
    py.write(cells.join(u'\n').toUtf8());
    // Closing the write channel gives the script end of input, so sys.stdin.read() returns.
    py.closeWriteChannel();
    py.waitForFinished(-1);
    // waitForFinished(-1) waits with no timeout. Success is judged only by the exit code, and a
    // missing xlwt makes that code non-zero.
    return py.exitCode() == 0;
}

TEST_P(MrcToolsTest, SpreadsheetRowsAfterTheHeadingAreRecordsAndNothingFoundEmptiesTheList) {
    // Cells hold text, so the GBK record bytes are decoded before they are written into the sheet.
    const QString r1 = gbk::decode(makeRecord("1", QStringLiteral("表一"))), r2 = gbk::decode(makeRecord("2", QStringLiteral("表二")));
    // The middle row is not a record and is skipped, so the two records are listed in order.
    ASSERT_TRUE(writeSheet(file("book.xls"), {r1, "not a record", r2})) << "python3-xlwt is missing (scripts/setup.sh)";
    frm_MrcTools form(m_session, db());
    form.readFile(file("book.xls"));
    EXPECT_EQ(listTexts(*form.biblst), (QStringList{QStringLiteral("表一"), QStringLiteral("表二")}));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("读取完成,共[2]条记录"));

    // A sheet with no record rows still counts as a finished read, with [0] records. It also
    // clears what book.xls had loaded.
    ASSERT_TRUE(writeSheet(file("nothing.xls"), {"x", "y"}));
    form.readFile(file("nothing.xls"));
    EXPECT_EQ(form.biblst->count(), 0);
    EXPECT_EQ(form.Label2->text(), QStringLiteral("读取完成,共[0]条记录"));
    // The earlier file's records are gone too: an export writes nothing.
    dialogs.answerFile(file("out.ISO"));
    form.CmdSave_Click();
    // Exporting with no records creates no file, even though a file name was answered.
    EXPECT_FALSE(QFile::exists(file("out.ISO")));
}

// Builds n records titled prefix plus index, for example "big0" to "big3999", each followed by CR
// LF.
QByteArray manyRecords(int n, const QString& prefix) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += makeRecord(QString::number(i), prefix + QString::number(i)) + "\r\n";
    return out;
}

TEST_P(MrcToolsTest, APausedReadStopsWhenAnotherFileIsChosen) {
    // 4000 records make the read long enough to be paused while it runs.
    writeFile("big.ISO", manyRecords(4000, "big"));  // several blocks
    writeFile("small.ISO", manyRecords(2, "small"));
    frm_MrcTools form(m_session, db());
    form.show();
    bool sawPause = false;
    // These timers fire only while readFile is serving events. The first one clicks pause
    // (CmdDel). The second runs after the pause has taken effect: it checks that the button now
    // reads continue and that CmdAdd is enabled, then starts a new read from inside the paused
    // one.
    QTimer::singleShot(0, &form, [&] {
        form.CmdDel_Click();
        QTimer::singleShot(0, &form, [&] {
            sawPause = form.CmdDel->text() == QStringLiteral("继续(&G)") && form.CmdAdd->isEnabled();
            form.readFile(file("small.ISO"));
        });
    });
    form.readFile(file("big.ISO"));
    EXPECT_TRUE(sawPause);
    // Only the small file's two records remain. The paused read of the big file ended silently and
    // left no records behind.
    EXPECT_EQ(listTexts(*form.biblst), (QStringList{"small0", "small1"}));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("读取完成,共[2]条记录"));
    EXPECT_EQ(form.CmdDel->text(), QStringLiteral("暂停(&P)"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_P(MrcToolsTest, ClosingTheWindowEndsAPausedRead) {
    writeFile("big.ISO", manyRecords(4000, "big"));
    frm_MrcTools form(m_session, db());
    form.show();
    QTimer::singleShot(0, &form, [&] {
        form.CmdDel_Click();
        // Closing the window while the read is paused ends it. The outer readFile then returns
        // with an empty list and no message.
        QTimer::singleShot(0, &form, [&] { form.close(); });
    });
    form.readFile(file("big.ISO"));
    EXPECT_EQ(form.biblst->count(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_P(MrcToolsTest, ControlsFollowTheWindowSize) {
    frm_MrcTools form(m_session, db());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QSize designed = form.size();
    const QRect grid = form.MrcGrd->geometry(), list = form.biblst->geometry();
    // The controls follow once the window has its new size.
    form.resize(designed.width() * 5 / 4, designed.height());
    // The window system may apply the resize later, so the test waits for the new width. The
    // second wait's result is ignored because the EXPECT after it reports any mismatch.
    ASSERT_TRUE(folium::testing::waitUntil([&] { return form.width() == designed.width() * 5 / 4; }));
    (void)folium::testing::waitUntil([&] { return form.MrcGrd->width() == qRound(grid.width() * 1.25); });
    EXPECT_EQ(form.MrcGrd->width(), qRound(grid.width() * 1.25));
    EXPECT_EQ(form.MrcGrd->height(), grid.height());
    EXPECT_EQ(form.biblst->width(), qRound(list.width() * 1.25));
    // Going back to the designed size must restore the grid's geometry exactly, so the scaling has
    // to work from the designed geometry.
    form.resize(designed);
    ASSERT_TRUE(folium::testing::waitUntil([&] { return form.size() == designed; }));
    (void)folium::testing::waitUntil([&] { return form.MrcGrd->geometry() == grid; });
    EXPECT_EQ(form.MrcGrd->geometry(), grid);
}

// A record whose 300 is stated 2 bytes long (its indicators only): the
// unpacking stops there, before 330.
QByteArray cutRecord() {
    // The data is four fields: 001 is "1" plus 0x1E (2 bytes at 0), 200 is 8 bytes at 2, and 330
    // is 6 bytes at 13. At 10 the 300 field really takes 3 bytes, but its directory entry states
    // 2.
    const QString data = QStringLiteral("1\x1E" "1 \x1F" "abcd\x1E" "  \x1E" "  \x1F" "ax\x1E");
    // Each ISO 2709 directory entry is a 3-digit tag, a 4-digit length and a 5-digit start. For
    // example, "300000200010" is tag 300, length 0002, start 00010.
    const QString dir = QStringLiteral("001000200000" "200000800002" "300000200010" "330000600013") + u'\x1E';
    // The record length is left as 00000. The base address is 24 plus the 49-byte directory (four
    // 12-byte entries and 0x1E), which gives 00073.
    const QString leader = QStringLiteral("%1nam0 22%2   450 ").arg(0, 5, 10, QChar(u'0')).arg(24 + dir.size(), 5, 10, QChar(u'0'));
    return gbk::encode(leader + dir + data + u'\x1D');
}

TEST_P(MrcToolsTest, ARecordCutShortSaysSoAndIsStoredBackOnlyWhenConfirmed) {
    // The cut record is followed by a normal one, so moving to row 1 leaves the cut record and
    // sets off the save questions.
    writeFile("cut.ISO", cutRecord() + "\r\n" + makeRecord("2", "b") + "\r\n");
    frm_MrcTools form(m_session, db());
    form.show();
    form.readFile(file("cut.ISO"));
    ASSERT_EQ(form.biblst->count(), 2);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("Marc数据不完整：字段[300]没有数据，其后的字段未能读出"));
    EXPECT_EQ(form.table().rowCount(), 3);
    form.MrcGrd_Click(1, 2);
    form.Vtxt->setText(QStringLiteral("改"));
    form.commitEditors();
    dialogs.answer(ui::Button::Yes);  // save the edits?
    // The two answers are used in order. Yes saves the edits; then No declines to store a record
    // that was read only in part. RecordTexts[0] therefore stays byte for byte the same.
    dialogs.answer(ui::Button::No);   // ... of a record read only in part?
    form.biblst->setCurrentRow(1);
    EXPECT_TRUE(dialogs.asked()[dialogs.asked().size() - 1].text.startsWith(QStringLiteral("该记录未能完整读出（字段[300]")));
    EXPECT_EQ(form.RecordTexts[0], cutRecord());
    // The 200 data is "1 " followed by 0x1F and "abcd". Indicator "1", a blank, then subfield a
    // holding "bcd", so the title shown is "bcd".
    EXPECT_EQ(form.biblst->item(0)->text(), "bcd");
}

TEST_P(MrcToolsTest, FieldCommandsChangeTheRecordAndMarkItModified) {
    writeFile("one.ISO", makeRecord("1", "a") + "\r\n");
    frm_MrcTools form(m_session, db());
    form.show();
    form.readFile(file("one.ISO"));
    ASSERT_EQ(form.table().rowCount(), 3);
    // Append a subfield to 200 from the list of those that may be added.
    form.MrcGrd->setCurrentCell(1, 1);
    form.openAddable(false, false);
    ASSERT_TRUE(form.mrclst->isVisible()) << dialogs.messages().join("|").toStdString();
    ASSERT_GT(form.mrclst->count(), 0);
    form.mrclst_Click(0);
    EXPECT_EQ(form.table().rowCount(), 4);
    EXPECT_TRUE(form.RecordModified);
    // Delete the 200 field, then its subfield-less remains stay one record.
    form.RecordModified = false;
    form.MrcGrd->setCurrentCell(1, 0);
    // Deleting the field removes every one of its rows, the added subfield included, which leaves
    // only 001.
    form.delfld_Click();
    EXPECT_EQ(form.table().rowCount(), 1);
    EXPECT_EQ(form.table().row(0).tag, "001");
    EXPECT_TRUE(form.RecordModified);
    // Deleting a subfield is an edit too.
    form.RecordModified = false;
    form.MrcGrd->setCurrentCell(0, 1);
    form.delsub_Click();
    EXPECT_TRUE(form.RecordModified);
}

TEST_P(MrcToolsTest, RecordCheckOnTheFreshTemplateFillsDefaults) {
    frm_MrcTools form(m_session, db());
    // Runs the record check on a fresh window with no file read. The check fills default values
    // into the template and marks the record modified.
    form.MarcJY_Click();
    EXPECT_TRUE(form.RecordModified);
    QStringList tags;
    // Each row becomes tag plus code, "=", and data. In the values expected, 005 is the 001 value
    // followed by ".0", and 801$c is the first eight digits of that value.
    for (const marc::MarcRow& r : form.table().rows()) tags << r.tag + r.code + "=" + r.data;
    EXPECT_TRUE(tags.contains("001=20260310093000")) << tags.join("|").toStdString();
    EXPECT_TRUE(tags.contains("005=20260310093000.0")) << tags.join("|").toStdString();
    EXPECT_TRUE(tags.contains("801c=20260310")) << tags.join("|").toStdString();
    EXPECT_TRUE(tags.contains("801b=Folium"));
}

// Runs every test in this fixture once for each database backend the macro lists.
FOLIUM_DB_TEST_BACKENDS(MrcToolsTest);

}  // namespace
}  // namespace folium::quillset::testing
