// The online search window against yaz-ztest on 127.0.0.1 and the pool
// maintenance window, on SQLite and PostgreSQL.

#include "quillset_fixture.h"

#include "marcbatch/quillset/frm_mrcedit.h"
#include "marcbatch/quillset/frm_taoluwh.h"
#include "marcbatch/quillset/mdi_main.h"

#include "cataloguing/marc/field_table.h"
#include "common/db/guard/recordset.h"
#include "common/text/gbk.h"
#include "zoom/tests/server_process.h"
#include "common/dialogs/testing/window_watch.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace folium::quillset::testing {
namespace {

// A single server process serves the whole suite. SetUp fails a test if that server could not
// start, then adds two marc_server rows that both point at it.
class OnlineWindowTest : public QuillsetTest {
protected:
    // The server is created once per suite and deleted in TearDownTestSuite, so every test and
    // backend in the suite shares the same process and port.
    static void SetUpTestSuite() { ztest_ = new zoom::test::ZtestServer(); }
    static void TearDownTestSuite() {
        delete ztest_;
        ztest_ = nullptr;
    }
    void SetUp() override {
        QuillsetTest::SetUp();
        // A server start error fails the test at once, with the server's own text, rather than
        // surfacing later as a failed search.
        if (!ztest_->error().isEmpty()) GTEST_FAIL() << ztest_->error().toStdString();
        session.operatorName = QStringLiteral("王编目");
        session.userId = 5;
        // Both rows use the same host, port and database "Default", with an empty user and
        // password. They differ only by name, which lets the tests switch between them.
        for (const char* name : {"测试", "备用"})
            db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                         {QString::fromUtf8(name), "127.0.0.1", QString::number(ztest_->port()), "Default", "", ""});
    }
    // A search as the operator runs it: key, term, 检索.
    static void search(frm_MrcEdit& form, const QString& key, const QString& term) {
        // Sets the key and term, then calls the search handler directly. Any fetch it starts has
        // finished by the time this returns.
        form.CmbTj->setCurrentText(key);
        form.TxtTj->setText(term);
        form.CmdCc_Click();
    }
    // Counts the tsm rows, which are the pool that storing hits fills.
    int poolRows() { return count("select count(*) from tsm"); }

    // Only operatorName and userId are set. Stored rows are checked by that operator name.
    QuillsetSession session;
    static inline zoom::test::ZtestServer* ztest_ = nullptr;
};

TEST_P(OnlineWindowTest, FetchesTheDownloadCountAndStoresOnlyOnRequest) {
    frm_MrcEdit form(session, db());
    form.show();
    // Unless changed, the window fetches 5 records.
    EXPECT_EQ(form.Txtsl->text(), "5");
    EXPECT_EQ(form.Lst->count(), 2);
    // Each server entry shows its name, an ideographic space, and its database in brackets. The
    // first entry starts out checked.
    EXPECT_EQ(form.Lst->item(0)->text(), QStringLiteral("测试\u3000[Default]"));
    EXPECT_EQ(form.Lst->item(0)->checkState(), Qt::Checked);

    // Term "120" gives 120 hits, but only 5 records are fetched, the download count shown above.
    search(form, QStringLiteral("题名"), "120");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).toStdString();
    EXPECT_EQ(form.Frame1->title(), QStringLiteral("测试\u3000[Default] 检中[120]条书目"));
    EXPECT_EQ(form.hits().recordCount(), 5);
    EXPECT_EQ(form.BibGrd->rowCount(), 5);
    EXPECT_FALSE(form.BibGrd->isColumnHidden(1));  // title
    EXPECT_TRUE(form.BibGrd->isColumnHidden(2));
    EXPECT_TRUE(form.CmdMdf->isEnabled());  // the first hit is shown
    EXPECT_GT(form.MrcGrd->rowCount(), 1);
    photograph(form, QStringLiteral("quillset_online"));
    // Searching by itself stores nothing in the pool.
    EXPECT_EQ(poolRows(), 0);

    // A new search drops the hits not stored, without a question.
    search(form, QStringLiteral("题名"), "3");
    EXPECT_EQ(form.hits().recordCount(), 3);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(poolRows(), 0);

    form.CmdMout_Click();
    form.CmdMout_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("MARC数据保存成功！"), QStringLiteral("MARC数据保存成功！")}));
    // The same three hits were stored twice, yet only three rows exist, so storing again does not
    // add duplicates.
    EXPECT_EQ(poolRows(), 3);
    EXPECT_EQ(count("select count(*) from tsm where czy=? and kzh='0'", {QStringLiteral("王编目")}), 3);

    // A search that finds nothing leaves the hit list without rows.
    search(form, QStringLiteral("题名"), "0");
    EXPECT_EQ(form.Frame1->title(), QStringLiteral("测试\u3000[Default] 检中[0]条书目"));
    // With zero hits, the grid has no item in row 0, column 1.
    EXPECT_EQ(form.BibGrd->item(0, 1), nullptr);
    EXPECT_FALSE(form.hits().isOpen() && form.hits().recordCount() > 0);
}

// The window is served while the records come: closing it stops the fetch
// before its next record and closes once the fetch has ended.
TEST_P(OnlineWindowTest, ClosingDuringAFetchStopsItFirst) {
    frm_MrcEdit form(session, db());
    form.show();
    // A download count of 2000 makes the fetch last long enough to be caught while it runs.
    form.zRnt = 2000;
    bool servedDuringFetch = false;
    // The callback re-arms itself through a zero-delay timer until fetching() is true. It calls
    // itself through the std::function captured by reference, which already exists when the timer
    // first fires.
    std::function<void()> closeWhileFetching = [&] {
        if (!form.fetching()) {  // the search has not started its fetch yet
            QTimer::singleShot(0, &form, closeWhileFetching);
            return;
        }
        // While the fetch runs, the stop button is visible and the search button is disabled.
        servedDuringFetch = form.CmdStop->isVisible() && !form.CmdCc->isEnabled();
        form.close();
        // close() while fetching only asks the fetch to stop. The window is hidden once search()
        // returns, as checked below.
        EXPECT_TRUE(form.isVisible());  // not before the fetch has ended
    };
    QTimer::singleShot(0, &form, closeWhileFetching);
    search(form, QStringLiteral("题名"), "2000");
    EXPECT_TRUE(servedDuringFetch);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.fetching());
    // The fetch stopped before all 2000 records arrived, yet the title still reports 2000 hits.
    EXPECT_LT(form.hits().isOpen() ? form.hits().recordCount() : 0, 2000);
    EXPECT_TRUE(form.Frame1->title().endsWith(QStringLiteral("检中[2000]条书目"))) << form.Frame1->title().toStdString();
    EXPECT_EQ(poolRows(), 0);
}

TEST_P(OnlineWindowTest, DeletingOneOfFiveStoresTheOtherFour) {
    frm_MrcEdit form(session, db());
    form.show();
    // Term "5" gives five hits. Row 2 is selected and shown before the delete.
    search(form, QStringLiteral("题名"), "5");
    form.BibGrd->setCurrentCell(2, 1);
    form.BibGrd_Click();
    dialogs.answer(ui::Button::Yes);
    form.CmdDel_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除这条书目吗？")}));
    EXPECT_EQ(poolRows(), 4);
    EXPECT_EQ(form.BibGrd->rowCount(), 4);
    // After the deletion the grid holds a new record's default rows.
    EXPECT_FALSE(form.CmdMdf->isEnabled());

    // Deleting a stored hit removes it from the pool with the next batch.
    dialogs.answer(ui::Button::Yes);
    form.BibGrd->setCurrentCell(0, 1);
    form.BibGrd_Click();
    form.CmdDel_Click();
    // The second deletion hits a stored record, and the pool drops from 4 to 3.
    EXPECT_EQ(poolRows(), 3);
}

TEST_P(OnlineWindowTest, SavesTheHitsAsACrLfFile) {
    frm_MrcEdit form(session, db());
    form.show();
    search(form, QStringLiteral("题名"), "3");
    // The file is first filled with 5000 bytes of 'x'. The exact split below then shows that
    // saving replaces the whole file rather than writing over its start.
    writeFile("out.ISO", QByteArray(5000, 'x'));
    dialogs.answerFile(file("out.ISO"));
    form.CmdMin_Click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::SaveFile).value(0).file.fileName, "Folium");
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("保存成功，共[3]条记录！")}));
    const QByteArray bytes = readFile("out.ISO");
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting on '\n' gives four parts: three record lines, each ending in 0x1D and CR, and an
    // empty part after the last line end.
    ASSERT_EQ(lines.size(), 4);  // three lines and nothing after the last line end
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].endsWith("\x1d\r")) << i;
        // chopped(1) removes the CR, so IsMarc sees the decoded record ending in 0x1D.
        EXPECT_TRUE(marc::IsMarc(gbk::decode(lines[i].chopped(1))));
    }
    EXPECT_TRUE(lines[3].isEmpty());

    // Cancelling the dialog writes nothing and says nothing.
    dialogs.clear();
    form.CmdMin_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(readFile("out.ISO"), bytes);
}

TEST_P(OnlineWindowTest, AThirteenDigitIsbnIsConvertedBeforeTheSearch) {
    // Maps the publisher prefix 7-5000- to a publisher and place. The search below converts an
    // ISBN with that prefix.
    db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values ('7-5000-', ?, ?)",
                 {QStringLiteral("中国展望出版社"), QStringLiteral("北京")});
    frm_MrcEdit form(session, db());
    form.show();
    search(form, "ISBN", "9787500045689");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).toStdString();
    // 978 is dropped from the front, and the ISBN-10 check digit is recomputed. The weights 10 to
    // 2 over 750004568 sum to 189, 189 mod 11 is 2, and 11 minus 2 gives 9. The hyphens match the
    // 7-5000- prefix.
    EXPECT_EQ(form.TxtTj->text(), "7-5000-4568-9");
    // The test server counts the hits by the term's leading number: 7, not 9787500045689.
    EXPECT_TRUE(form.Frame1->title().endsWith(QStringLiteral("检中[7]条书目"))) << form.Frame1->title().toStdString();

    // All three match modes give the same query.
    for (int mode = 0; mode < 3; ++mode) {
        // Clicking Opt[mode] sets queryType to mode. After the ISBN search it is 0 again, and all
        // three modes give 7 hits.
        form.Opt[mode]->click();
        EXPECT_EQ(form.queryType, mode);
        search(form, "ISBN", "7-5000-4568-9");
        EXPECT_TRUE(form.Frame1->title().endsWith(QStringLiteral("检中[7]条书目")));
        EXPECT_EQ(form.queryType, 0);
    }
}

TEST_P(OnlineWindowTest, RefusesASearchWithoutTermOrServer) {
    frm_MrcEdit form(session, db());
    form.show();
    // A term of only spaces is refused with the first message.
    search(form, QStringLiteral("题名"), "  ");
    // Checking the second server unchecks the first; unchecking it leaves none.
    form.Lst->item(1)->setCheckState(Qt::Checked);  // as a click on its check box
    EXPECT_EQ(form.Lst->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.server.name, QStringLiteral("备用"));
    form.Lst->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(form.server.host.isEmpty());
    // No server is checked, so both this search and CmdTest_Click are refused with the same
    // message. That is why three messages are expected in all.
    search(form, QStringLiteral("题名"), "3");
    form.CmdTest_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("检索关键字不能为空！"), QStringLiteral("未选择联机检索服务器！"),
                                               QStringLiteral("未选择联机检索服务器！")}));
    EXPECT_FALSE(form.hits().isOpen());

    // A download count of 0 or nothing is 5 again.
    for (const char* typed : {"0", ""}) {
        form.Txtsl->setText(QString::fromLatin1(typed));
        form.Txtsl_LostFocus();
        EXPECT_EQ(form.Txtsl->text(), "5");
        EXPECT_EQ(form.zRnt, 5);
    }
    // Typing "1a2" after the "5" already in the box gives "512": the letter is rejected and the
    // digits are appended.
    QTest::keyClicks(form.Txtsl, "1a2");
    EXPECT_EQ(form.Txtsl->text(), "512");
}

// A NUL in the term, sent with Enter, is refused before the server is asked.
TEST_P(OnlineWindowTest, RefusesATermWithATypedNul) {
    frm_MrcEdit form(session, db());
    form.show();
    form.CmbTj->setCurrentText(QStringLiteral("题名"));
    // The term holds a NUL in its middle. It is sent with Return, as the operator would send it.
    form.TxtTj->setText(QStringLiteral("红楼") + QChar(0) + QStringLiteral("梦"));
    QTest::keyClick(form.TxtTj, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("输入的内容中含有空字符（NUL），请删除后重新输入！")}));
    // The title still shows the window's initial text, so no search was made.
    EXPECT_EQ(form.Frame1->title(), QStringLiteral("联机检索"));
    EXPECT_FALSE(form.hits().isOpen());
}

TEST_P(OnlineWindowTest, NoServersConfigured) {
    db().execute("delete from marc_server");
    frm_MrcEdit form(session, db());
    // The missing-servers message is shown while the window is being built.
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("本系统未设置联机检索服务器，请先进入[系统管理]设置服务器！")}));
    search(form, QStringLiteral("题名"), "3");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未选择联机检索服务器！"));
}

// Edits a hit, saves it into its row and stores it.
TEST_P(OnlineWindowTest, AnEditedHitFollowsIntoThePool) {
    db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values ('7-5000-', ?, ?)",
                 {QStringLiteral("中国展望出版社"), QStringLiteral("北京")});
    frm_MrcEdit form(session, db());
    form.show();
    // Term "2" gives two hits. Both are stored before the first one is opened for editing, which
    // clears browsing.
    search(form, QStringLiteral("题名"), "2");
    form.CmdMout_Click();
    dialogs.clear();
    form.CmdMdf_Click();
    EXPECT_FALSE(form.browsing);

    // The grid holds the fetched record: add the rows this test types into.
    marc::MarcFieldTable& t = form.table();
    // Copies the current rows, appends a new field-start row with blank indicators, and replaces
    // the table. ShowMarcGrid redraws once after all seven rows are added.
    auto addRow = [&](const char* tag, const char* code) {
        std::vector<marc::MarcRow> rows(t.rows().begin(), t.rows().end());
        marc::MarcRow r;
        r.tag = tag;
        r.code = code;
        r.indicators = "  ";
        r.fieldStart = true;
        rows.push_back(r);
        t.setRows(rows);
    };
    addRow("010", "a");
    addRow("010", "d");
    addRow("200", "a");
    addRow("200", "f");
    addRow("210", "a");
    addRow("210", "c");
    addRow("690", "a");
    form.ShowMarcGrid();
    // Searches from the end so that an appended row wins over a fetched row with the same tag and
    // code. It returns the grid row, which is the table row plus one.
    auto rowOf = [&](const char* tag, const char* code) {
        for (int i = t.rowCount() - 1; i >= 0; --i)
            if (t.row(i).tag == QLatin1String(tag) && t.row(i).code == QLatin1String(code)) return i + 1;
        return -1;
    };
    // Clicks the row's data column, types the keys, then calls Vtxt_LostFocus so the conversions
    // run. It returns what the table then holds.
    auto type = [&](const char* tag, const char* code, const QString& keys) {
        form.MrcGrd_Click(rowOf(tag, code), 2);
        form.Vtxt->clear();
        QTest::keyClicks(form.Vtxt, keys);
        form.Vtxt_LostFocus();
        return t.row(rowOf(tag, code) - 1).data;
    };
    EXPECT_EQ(type("010", "a", "9787500045689"), "7-5000-4568-9");
    // Entering the ISBN also filled 210$c and 210$a from the publisher prefix stored in chuban.
    EXPECT_EQ(t.row(rowOf("210", "c") - 1).data, QStringLiteral("中国展望出版社"));
    EXPECT_EQ(t.row(rowOf("210", "a") - 1).data, QStringLiteral("北京"));
    // "CNY25.5x0" becomes "25.50". The pool row later holds jg=2550 for that price.
    EXPECT_EQ(type("010", "d", "CNY25.5x0"), "25.50");
    EXPECT_EQ(type("690", "a", "tp312"), "TP312");
    type("200", "a", "NEWTITLE");
    type("200", "f", "AUTHOR");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).toStdString();

    // Every question not answered in the script gets Yes, including the warning about other
    // mandatory fields that are missing.
    dialogs.setUnscriptedButton(ui::Button::Yes);  // other mandatory fields missing: save anyway
    form.CmdSave_Click();
    EXPECT_TRUE(form.browsing);
    EXPECT_EQ(form.BibGrd->item(form.hits().position(), 1)->text(), "NEWTITLE");
    form.CmdMout_Click();
    EXPECT_EQ(count("select count(*) from tsm where sm='NEWTITLE' and flh='TP312' and jg=2550"), 1);
    // Still two rows in all, so the edited hit replaced its stored row rather than adding one.
    EXPECT_EQ(count("select count(*) from tsm"), 2);
}

TEST_P(OnlineWindowTest, PoolMaintenanceAsksForTheCode) {
    // Both rows have zch '3'. One has an empty kzh, the other a null kzh.
    db().execute("insert into tsm (kzh, sm, zch) values ('', 'a', '3')");
    db().execute("insert into tsm (kzh, sm, zch) values (null, 'b', '3')");
    frm_taoluwh form(session, db());
    photograph(form, QStringLiteral("quillset_pool_maintenance"));
    // Wrong, empty and cancelled answers: no statement, no log row.
    for (const std::optional<QString>& answer :
         {std::optional<QString>("123"), std::optional<QString>(""), std::optional<QString>()}) {
        dialogs.answerInput(answer);
        form.Command1_Click();
    }
    EXPECT_EQ(dialogs.messages(), QStringList(3, QString::fromUtf8(kPoolWrongCode)));
    EXPECT_EQ(dialogs.asked().first().title, QStringLiteral("套录数据维护"));
    EXPECT_EQ(count("select count(*) from tsm"), 2);
    EXPECT_EQ(count("select count(*) from log"), 0);

    dialogs.clear();
    dialogs.answerInput("486029318465");
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QString::fromUtf8(kPoolDone)}));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(kPoolDone));
    EXPECT_EQ(form.Command1->text(), QString::fromUtf8(kPoolRun));
    // The accepted code deletes the row with the empty kzh. It keeps the row with the null kzh and
    // sets its zch to '0', and writes one log row.
    EXPECT_EQ(count("select count(*) from tsm where zch='0' and sm='b'"), 1);
    EXPECT_EQ(count("select count(*) from tsm"), 1);
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=? and bz=?",
                    {QStringLiteral("操作"), QStringLiteral("系统管理"), QStringLiteral("[2026-3-10][9:30:00]套录数据维护")}),
              1);
}

TEST_P(OnlineWindowTest, ACancelledMaintenanceStops) {
    db().execute("insert into tsm (kzh, sm, zch) values ('0', 'a', '3')");
    frm_taoluwh form(session, db());
    form.show();
    // After statement 0, the hook clicks Command1, which reads cancel during the run. The
    // statements that follow therefore do not run.
    form.afterStatement = [&](int statement) {
        if (statement == 0) form.Command1->click();  // "取消(&C)"
    };
    dialogs.answerInput("486029318465");
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("用户取消了书目数据维护操作，可能已有部分数据被删除!")}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("用户取消数据维护"));
    EXPECT_EQ(count("select count(*) from tsm where zch='3'"), 1);  // the second statement did not run
    const auto log = db().select("select bz from log");
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.value(0, 0).toString(), QStringLiteral("[2026-3-10][9:30:00]书目数据维护操作于[9:30:00]取消!"));

    // A failing statement: the error and a log row ending in it; ready again.
    db().execute("drop table tsm");
    dialogs.clear();
    form.afterStatement = {};
    // Choosing Option2 warns first that the operation deletes all pool data.
    form.Option2->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("此操作将删除所有套录数据！")}));
    dialogs.answerInput("486029318465");
    form.Command1_Click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_EQ(count("select count(*) from log where bz like ?", {QStringLiteral("%书目数据维护!%")}), 1);
    EXPECT_EQ(form.Command1->text(), QString::fromUtf8(kPoolRun));
}

TEST_P(OnlineWindowTest, TheMainWindowOpensBothWindows) {
    MDI_main main(session, db());
    const QList<std::pair<QString, QString>> opens = {
        {"fzfl", "frm_MrcEdit|联机检索"}, {"czsz", "frm_taoluwh|套录数据维护"}, {"cbs", "frm_taoluwh|删除套录数据"}};
    for (const auto& [entry, expected] : opens) {
        dialogs.clear();
        // runEntry opens a modal window. Each window is described by its object name, plus its
        // title, or the text of whichever option is checked when it has options.
        const QString opened = ui::testing::modalOpenedBy([&] { main.runEntry(entry); }, [](QWidget& modal) -> QString {
            auto* option = modal.findChild<QRadioButton*>("Option2");
            if (!option) return modal.objectName() + u'|' + modal.windowTitle();
            return modal.objectName() + u'|' +
                   (option->isChecked() ? option->text() : modal.findChild<QRadioButton*>("Option1")->text());
        });
        EXPECT_EQ(opened, expected) << entry.toStdString();
        if (entry == u"cbs") {
            // The cbs entry opens maintenance with Option2 checked, so its delete-all warning
            // appears.
            EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("此操作将删除所有套录数据！")}));
        }
    }
}

// Runs every test in this fixture once for each database backend the macro lists.
FOLIUM_DB_TEST_BACKENDS(OnlineWindowTest);

}  // namespace
}  // namespace folium::quillset::testing
