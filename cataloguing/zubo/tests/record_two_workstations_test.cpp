// One catalogue record edited on two workstations (two connections), in the
// simple editor and in the MARC editor: a save of what a window read before
// the other workstation's save is refused with the shared message, nothing of
// it is written (neither the record nor its copies), and the other
// workstation's values stay. A save whose copies are refused writes no record.
// A deletion of the record, or of a copy or its barcode changed in the grid,
// decides from what is stored when it runs, not from what the window read.
// A record read anew at 保存 keeps every change of both sides, in a large record
// changed far apart, in a field one side moved, and in fields each side added
// or deleted beside the other's changes; a merge the record cannot hold is
// told with the operator's table kept.

#include "zubo_fixture.h"

#include "cataloguing/zubo/bm_cs.h"
#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/editor/field_grid.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "common/db/guard/procedures.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/testing/lock_waiters.h"
#include "common/db/testing/parent_rows.h"
#include "common/money/money.h"
#include "common/platform/clock.h"
#include "common/testing/qt_printers.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <future>
#include <memory>
#include <thread>

namespace folium::zubo::testing {
namespace {

// One editor window on one workstation, driven as the cataloguer drives it.
class Editor {
public:
    virtual ~Editor() = default;
    virtual void find(const QString& title) = 0;  // 题名 searched: the hit shown
    virtual void modify() = 0;                    // 修改
    virtual void cancel() = 0;                    // 取消
    virtual void moreCopies(int count) = 0;       // 复本 with that many copies
    virtual void addCopy() = 0;                   // 增加: one copy more
    virtual void setTitle(const QString& text) = 0;
    virtual void setAuthor(const QString& text) = 0;
    virtual void save() = 0;  // 保存
    virtual void remove() = 0;  // 删除: the record, or in 修改 the current copy
    // The text typed into a cell of the copies grid (row 1 the first copy, column 1 the barcode).
    virtual void typeInCopies(int row, int column, const QString& text) = 0;
    virtual QString state() const = 0;
    virtual int hits() = 0;
};

template <class Window>
class WindowEditor : public Editor {
public:
    WindowEditor(cat::CatalogueSession& session, db::Database& db) : w(session, db) { w.show(); }
    void find(const QString& title) override {
        w.CmbTj->setCurrentText(QStringLiteral("题名"));
        w.TxtTj->setText(title);
        w.CmdCc->click();
    }
    void modify() override { w.CmdMdf_Click(); }
    void cancel() override { w.CmdCancel_Click(); }
    void moreCopies(int count) override {
        w.CmdFb_Click();
        w.Txtsl->setText(QString::number(count));
        w.CmbCz_KeyPress();
    }
    void addCopy() override { w.CmdAdd_Click(); }
    void save() override { w.CmdSave_Click(); }
    void remove() override { w.CmdDel_Click(); }
    void typeInCopies(int row, int column, const QString& text) override {
        w.TsGrd_Click(row, column);
        ASSERT_TRUE(w.TxtEd->isVisibleTo(&w));
        w.TxtEd->setText(text);
        w.TxtEd_LostFocus();
    }
    QString state() const override { return w.EditState; }
    int hits() override { return w.hits().recordCount(); }

    Window w;
};

// The simple editor: the values typed into the template's rows.
class SimpleEditor : public WindowEditor<frm_SmpEdit> {
public:
    using WindowEditor::WindowEditor;
    void setTitle(const QString& text) override { type(1, text); }
    void setAuthor(const QString& text) override { type(2, text); }
    // The value typed into a row of the template (12: 页码).
    void type(int row, const QString& text) {
        w.MrcGrd_Click(row, 1);
        ASSERT_TRUE(w.Vtxt->isVisible()) << row;
        w.Vtxt->setText(text);
        QTest::keyClick(w.Vtxt, Qt::Key_Return);
    }
};

// The MARC editor: the values put into the record's 200 subfields.
class MarcEditor : public WindowEditor<catforms::frm_MrcEdit> {
public:
    using WindowEditor::WindowEditor;
    void setTitle(const QString& text) override { set(u"a", text); }
    void setAuthor(const QString& text) override { set(u"f", text); }

private:
    void set(QStringView code, const QString& text) {
        for (int i = 0; i < w.table().rowCount(); ++i)
            if (w.table().row(i).tag == u"200" && w.table().row(i).code == code) w.table().row(i).data = text;
        w.ShowMarcGrid();
    }
};

struct EditorKind {
    const char* name;
    std::function<std::unique_ptr<Editor>(cat::CatalogueSession&, db::Database&)> open;
};

const EditorKind kEditors[] = {
    {"简单编目", [](cat::CatalogueSession& s, db::Database& db) { return std::make_unique<SimpleEditor>(s, db); }},
    {"Marc编目", [](cat::CatalogueSession& s, db::Database& db) { return std::make_unique<MarcEditor>(s, db); }},
};

class RecordTwoWorkstationsTest : public ZuboDbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    void SetUp() override {
        ZuboDbTest::SetUp();
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
        addOperator();
        other = testDatabase().openAnother();
        clockScope = std::make_unique<platform::ClockScope>(clock);
    }
    void TearDown() override {
        clockScope.reset();
        other.reset();
        ZuboDbTest::TearDown();
    }

    // 红楼梦 by 曹雪芹 (or the title and author given), catalogued in the MARC
    // editor: the record both workstations open, each with the operator's
    // session as the program starts it.
    void catalogueTheTitle(const QString& title = QStringLiteral("红楼梦"), const QString& author = QStringLiteral("曹雪芹")) {
        theTitle = title;
        dialogs.clear();
        // Barcodes from the operator's range: the next is 0000011.
        db().execute("update \"user\" set zdtm = 1, tmh1 = '0000001', tmh2 = '0000100', tmh3 = '0000010' where id = 4");
        for (cat::CatalogueSession* s : {&sessionA, &sessionB}) {
            *s = sessionFor();
            s->maxRnt = 5;
            s->barcodeLen = 7;
        }
        db().execute("delete from lt");
        db().execute("delete from scxx");
        db().execute("delete from sm");
        cat::CatalogueSession s = sessionFor();
        catforms::frm_MrcEdit w(s, db());
        w.CmdXs_Click();
        for (int i = 0; i < w.table().rowCount(); ++i) {
            marc::MarcRow& r = w.table().row(i);
            if (r.tag == u"200" && r.code == u"a") r.data = title;
            if (r.tag == u"200" && r.code == u"f") r.data = author;
            if (r.tag == u"690" && r.code == u"a") r.data = "I242";
            if (r.tag == u"100" && r.code == u"a") r.data = "20261213d1982    em y0chiy0121    ea";
            if (r.tag == u"010" && r.code == u"d") r.data = "CNY36.00";
            if (r.tag == u"215" && r.code == u"a") r.data = QStringLiteral("1606页");
            if (r.tag == u"215" && r.code == u"c") r.data = QStringLiteral("图书");
            if (r.tag == u"215" && r.code == u"d") r.data = "20cm";
        }
        w.CmdSave_Click();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        ASSERT_EQ(count("select count(*) from sm"), 1);
        kzh = db().scalar("select kzh from sm").toString();
    }
    // A's 保存 of the table changed meanwhile on the other workstation: read anew,
    // told with the collisions named ("[name]stored"), and the next 保存 stores it.
    void saveReadAnew(MarcEditor& a, const QString& named) {
        a.w.ShowMarcGrid();
        a.save();
        const QString read = QStringLiteral("书目[") + theTitle + QStringLiteral("]已被其他工作站修改，现已重新读取。");
        EXPECT_EQ(dialogs.messages(),
                  QStringList{named.isEmpty() ? read + QStringLiteral("您的修改仍保留，请查看后再保存！")
                                              : read + QStringLiteral("下列内容其他工作站也已修改，其保存的值为：") +
                                                    named + QStringLiteral("。您的其他修改仍保留，请查看后再保存！")});
        dialogs.clear();
        a.save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    }
    // A reads `title`; B changes it (`theirs`) and saves; A changes his table
    // (`mine`) and saves: read anew, told `named`, and stored at his next 保存.
    void changedOnBoth(const QString& title, const std::function<void(marc::MarcFieldTable&)>& theirs,
                       const std::function<void(marc::MarcFieldTable&)>& mine, const QString& named) {
        MarcEditor a(sessionA, *other);
        a.find(title);
        a.modify();
        {
            MarcEditor b(sessionB, db());
            b.find(title);
            b.modify();
            theirs(b.w.table());
            b.w.ShowMarcGrid();
            b.save();
            ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        }
        mine(a.w.table());
        saveReadAnew(a, named);
    }
    QString stored(const char* column) {
        return db().scalar(QStringLiteral("select %1 from sm where kzh=?").arg(column), {kzh}).toString();
    }

    std::unique_ptr<db::Database> other;  // the first workstation's connection
    cat::CatalogueSession sessionA, sessionB;
    QString kzh;
    QString theTitle;  // the record's title as catalogued
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

// Both show 红楼梦; A changes the title and saves; B, still showing the old
// title, changes the author and saves: refused and read anew, A's title stays. A window's
// second save in a row goes through, and so does B's after reading again.
TEST_P(RecordTwoWorkstationsTest, TheSecondSaveOfARecordReadBeforeTheFirstIsRefused) {
    for (const EditorKind& kind : kEditors) {
        SCOPED_TRACE(kind.name);
        catalogueTheTitle();
        const auto a = kind.open(sessionA, *other);
        const auto b = kind.open(sessionB, db());
        a->find(QStringLiteral("红楼梦"));
        b->find(QStringLiteral("红楼梦"));
        a->modify();
        b->modify();

        a->setTitle(QStringLiteral("红楼梦（校注本）"));
        a->save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        b->setAuthor(QStringLiteral("曹雪芹 高鹗"));
        b->save();
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral("书目[红楼梦]已被其他工作站修改，现已重新读取。您的修改仍保留，请查看后再保存！")});
        EXPECT_EQ(stored("sm"), QStringLiteral("红楼梦（校注本）"));
        EXPECT_EQ(stored("zzmc"), QStringLiteral("曹雪芹"));
        EXPECT_EQ(b->state(), "xg");  // still editing what it holds

        // A again, twice in a row from the same window.
        dialogs.clear();
        for (const QString& author : {QStringLiteral("曹雪芹著"), QStringLiteral("（清）曹雪芹著")}) {
            a->modify();
            a->setAuthor(author);
            a->save();
            EXPECT_EQ(stored("zzmc"), author);
        }
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();

        // B reads the record again: its change goes in over what it now shows.
        b->cancel();
        b->find(QStringLiteral("红楼梦"));
        b->modify();
        b->setAuthor(QStringLiteral("曹雪芹 高鹗"));
        b->save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(stored("sm"), QStringLiteral("红楼梦（校注本）"));
        EXPECT_EQ(stored("zzmc"), QStringLiteral("曹雪芹 高鹗"));
        EXPECT_EQ(count("select count(*) from sm"), 1);
    }
}

// B adds a copy (复本) and edits the record while A changes or deletes it:
// B's save is refused, neither its record nor its copy is written, and the
// operator's barcode counter stays.
TEST_P(RecordTwoWorkstationsTest, ARefusedSaveWritesNoCopy) {
    struct Meanwhile {
        const char* what;
        std::function<void(const EditorKind&)> run;
        int rows;  // of sm afterwards
        QString told;
    };
    const Meanwhile cases[] = {
        {"A changes the title",
         [this](const EditorKind& kind) {
             const auto a = kind.open(sessionA, *other);
             a->find(QStringLiteral("红楼梦"));
             a->modify();
             a->setTitle(QStringLiteral("红楼梦（校注本）"));
             a->save();
         },
         1, QStringLiteral("书目[红楼梦]已被其他工作站修改，现已重新读取。您的修改仍保留，请查看后再保存！")},
        {"A deletes the record",
         [this](const EditorKind&) { other->execute("delete from sm where kzh=?", {kzh}); },
         0, QStringLiteral("书目[红楼梦]已被其他工作站删除，不能保存！")},
    };
    for (const EditorKind& kind : kEditors) {
        for (const Meanwhile& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            catalogueTheTitle();
            const auto b = kind.open(sessionB, db());
            b->find(QStringLiteral("红楼梦"));
            b->moreCopies(1);
            b->setAuthor(QStringLiteral("曹雪芹 高鹗"));
            c.run(kind);
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();

            b->save();
            EXPECT_EQ(dialogs.messages(), QStringList{c.told});
            dialogs.clear();
            EXPECT_EQ(count("select count(*) from sm"), c.rows);
            if (c.rows == 1) {
                EXPECT_EQ(stored("sm"), QStringLiteral("红楼梦（校注本）"));
                EXPECT_EQ(stored("zzmc"), QStringLiteral("曹雪芹"));
            }
            EXPECT_EQ(count("select count(*) from scxx"), 0);
            EXPECT_EQ(db().scalar("select tmh3 from \"user\" where id = 4").toString(), "0000010");
        }
    }
}

// The record is saved before the copies are checked, but with them: a copy
// refused leaves the record as it was, and the save once mended writes both.
TEST_P(RecordTwoWorkstationsTest, ASaveWhoseCopyIsRefusedWritesNoRecord) {
    for (const EditorKind& kind : kEditors) {
        SCOPED_TRACE(kind.name);
        catalogueTheTitle();
        db::testing::ensureRecord(db(), QStringLiteral("99"));
        db().execute("insert into scxx (kzh, tmh, zt) values ('99', '0000011', ?)", {QStringLiteral("馆藏")});
        const auto b = kind.open(sessionB, db());
        b->find(QStringLiteral("红楼梦"));
        b->moreCopies(1);  // numbered 0000011, which another title holds
        b->setTitle(QStringLiteral("红楼梦（新版）"));
        b->save();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("图书条码号[0000011]重复！")});
        dialogs.clear();
        EXPECT_EQ(stored("sm"), QStringLiteral("红楼梦"));
        EXPECT_EQ(stored("bkcnt"), "0");
        EXPECT_EQ(count("select count(*) from scxx"), 1);
        EXPECT_EQ(b->state(), "fb");

        db().execute("delete from scxx where kzh = '99'");
        b->save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(stored("sm"), QStringLiteral("红楼梦（新版）"));
        EXPECT_EQ(count("select count(*) from scxx where kzh=? and tmh='0000011'", {kzh}), 1);
    }
}

// A shows the record without copies and presses 删除, 是; B's work, before the
// press or while the question is up, decides: a record that has copies now is
// refused in both editors, one changed or removed by B is refused with the
// shared message, and nothing of B's is lost. A refused hit stays listed.
TEST_P(RecordTwoWorkstationsTest, DeletingARecordDecidesFromWhatIsStoredThen) {
    const QString question = QStringLiteral("您确认要删除这条书目吗？");
    const QString twoCopies = QStringLiteral("书目[红楼梦]下还有[2]册图书，不能删除！");
    const QString threeCopies = QStringLiteral("书目[红楼梦]下还有[3]册图书，不能删除！");
    enum When { BeforeThePress, WhileAsked };
    struct Case {
        const char* what;
        When when;
        std::function<void(Editor& b)> meanwhile;
        QStringList marcSays, simpleSays;  // the MARC editor asks first, the simple editor counts first
        int records, copies;                // stored afterwards
        QString title;
    };
    const Case cases[] = {
        {"nothing", BeforeThePress, [](Editor&) {}, {question}, {question}, 0, 0, {}},
        {"B gives it 2 copies", BeforeThePress,
         [](Editor& b) {
             b.moreCopies(2);
             b.save();
         },
         {question, twoCopies}, {twoCopies}, 1, 2, QStringLiteral("红楼梦")},
        {"B changes the title", BeforeThePress,
         [](Editor& b) {
             b.modify();
             b.setTitle(QStringLiteral("红楼梦（校注本）"));
             b.save();
         },
         {question, db::rowChangedMessage()}, {question, db::rowChangedMessage()}, 1, 0,
         QStringLiteral("红楼梦（校注本）")},
        {"B gives it 3 copies while the question is up", WhileAsked,
         [](Editor& b) {
             b.moreCopies(3);
             b.save();
         },
         {question, threeCopies}, {question, threeCopies}, 1, 3, QStringLiteral("红楼梦")},
        {"the record deleted elsewhere while the question is up", WhileAsked,
         [this](Editor&) { db().execute("delete from sm where kzh=?", {kzh}); },
         {question, db::rowChangedMessage()}, {question, db::rowChangedMessage()}, 0, 0, {}},
    };
    for (const EditorKind& kind : kEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            catalogueTheTitle();
            const auto a = kind.open(sessionA, *other);
            const auto b = kind.open(sessionB, db());
            a->find(QStringLiteral("红楼梦"));
            b->find(QStringLiteral("红楼梦"));
            if (c.when == BeforeThePress) {
                c.meanwhile(*b);
                dialogs.answer(ui::Button::Yes);
            } else {
                dialogs.answer(ui::Button::Yes, [&] { c.meanwhile(*b); });
            }
            a->remove();
            EXPECT_EQ(dialogs.messages(), kind.name == std::string("Marc编目") ? c.marcSays : c.simpleSays);
            dialogs.clear();
            EXPECT_EQ(count("select count(*) from sm"), c.records);
            EXPECT_EQ(count("select count(*) from scxx"), c.copies);
            if (c.records == 1) {
                EXPECT_EQ(stored("sm"), c.title);
                EXPECT_EQ(a->hits(), 1);  // still listed
            }
        }
    }
}

// A shows the record's copy 馆藏 in 修改 and deletes it or corrects its barcode
// in the grid; meanwhile B lends the copy. A's 保存 is refused, naming the copy and
// why, and the copy and its loan stay as B left them. Without B's loan both go
// through.
TEST_P(RecordTwoWorkstationsTest, ACopyDeletedOrRenumberedInTheGridIsComparedWithTheCopyAsRead) {
    struct Case {
        const char* what;
        std::function<void(Editor& a)> change;
        bool lentMeanwhile;
        QStringList says;
        QString barcodeAfter;  // of the record's copy; empty: none
    };
    const QString question = QStringLiteral("您确认要删除图书[0000011]吗？");
    const auto remove = [this](Editor& a) {
        dialogs.answer(ui::Button::Yes);
        a.remove();
    };
    const auto renumber = [](Editor& a) { a.typeInCopies(1, 1, QStringLiteral("0000099")); };
    const Case cases[] = {
        {"deleted", remove, false, {question}, {}},
        {"deleted, lent meanwhile", remove, true, {question, QStringLiteral("图书[0000011]已借出，不能删除！")},
         QStringLiteral("0000011")},
        {"renumbered", renumber, false, {}, QStringLiteral("0000099")},
        {"renumbered, lent meanwhile", renumber, true,
         {QStringLiteral("图书[0000011]已被其他工作站修改，不能保存，请查看后再修改！")}, QStringLiteral("0000011")},
    };
    for (const EditorKind& kind : kEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            catalogueTheTitle();
            db().execute("delete from lt");
            {
                const auto first = kind.open(sessionB, db());
                first->find(QStringLiteral("红楼梦"));
                first->moreCopies(1);  // 0000011, on the shelf
                first->save();
            }
            ASSERT_EQ(count("select count(*) from scxx where kzh=? and tmh='0000011'", {kzh}), 1);
            const auto a = kind.open(sessionA, *other);
            a->find(QStringLiteral("红楼梦"));
            a->modify();
            c.change(*a);
            if (c.lentMeanwhile) {
                db().execute("update scxx set zt=? where tmh='0000011'", {QStringLiteral("借出")});
                db::testing::ensureReader(db(), QStringLiteral("R1"));
                db().execute("insert into lt (tmh, dzzh, jcrq, yhrq) values ('0000011', 'R1', ?, ?)",
                             {QDate(2026, 12, 13), QDate(2027, 1, 12)});
            }
            a->save();
            EXPECT_EQ(dialogs.messages(), c.says);
            dialogs.clear();
            const db::ResultTable copies = db().select("select tmh, zt from scxx where kzh=?", {kzh});
            if (c.barcodeAfter.isEmpty()) {
                EXPECT_EQ(copies.rowCount(), 0);
                continue;
            }
            ASSERT_EQ(copies.rowCount(), 1);
            EXPECT_EQ(copies.rows[0][0].toString(), c.barcodeAfter);
            if (c.lentMeanwhile) {
                EXPECT_EQ(copies.rows[0][1].toString(), QStringLiteral("借出"));
                EXPECT_EQ(count("select count(*) from lt where tmh='0000011'"), 1);
            }
        }
    }
}

// One operator logged in at two desks, automatic barcodes (counter 0000010).
// The stored counter only moves on, by the saves that store new copies: a save
// of a record whose copies stay as they were leaves it, whatever counter its
// desk holds, and a desk whose counter fell behind issues the next free numbers.
TEST_P(RecordTwoWorkstationsTest, TheBarcodeCounterNeverGoesBack) {
    const auto counter = [this] { return db().scalar("select tmh3 from \"user\" where id = 4").toString(); };
    const auto barcodes = [this] {
        QStringList all;
        for (const QVariantList& r : db().select("select tmh from scxx where kzh=? order by tmh", {kzh}).rows)
            all << r.value(0).toString();
        return all;
    };
    for (const EditorKind& kind : kEditors) {
        SCOPED_TRACE(kind.name);
        catalogueTheTitle();
        const auto b = kind.open(sessionB, db());  // opened first: its counter is 0000010
        const auto a = kind.open(sessionA, *other);
        a->find(QStringLiteral("红楼梦"));
        a->moreCopies(3);
        a->save();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        ASSERT_EQ(barcodes(), (QStringList{"0000011", "0000012", "0000013"}));
        EXPECT_EQ(counter(), "0000013");

        // B changes only a field of the record, which has copies.
        b->find(QStringLiteral("红楼梦"));
        b->modify();
        b->setAuthor(QStringLiteral("曹雪芹 高鹗"));
        b->save();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(stored("zzmc"), QStringLiteral("曹雪芹 高鹗"));
        EXPECT_EQ(counter(), "0000013");

        // Each desk adds a copy (增加) to the record: the next free number, no refusal.
        for (Editor* desk : {b.get(), a.get()}) {
            desk->find(QStringLiteral("红楼梦"));
            desk->modify();
            desk->addCopy();
            desk->save();
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
            dialogs.clear();
        }
        EXPECT_EQ(barcodes(), (QStringList{"0000011", "0000012", "0000013", "0000014", "0000015"}));
        EXPECT_EQ(counter(), "0000015");
    }
}

// 编目参数 opened at desk A (counter 0000010); desk B, the same operator, saves
// three copies (counter 0000013); A's 确定 stores what A changed. A count changed
// alone is stored and the counter stays; a change of the range, set from the
// counter A read, is refused with the shared message and stores nothing.
TEST_P(RecordTwoWorkstationsTest, TheSettingsDialogWritesOnlyWhatWasChanged) {
    struct Case {
        const char* change;
        std::function<void(bm_cs&)> edit;
        bool stored;
    };
    const Case cases[] = {
        {"本地查重记录数", [](bm_cs& d) { d.Text2->setText("30"); }, true},
        {"异地查重记录数", [](bm_cs& d) { d.Text3->setText("30"); }, true},
        {"当前号码", [](bm_cs& d) { d.Text1[2]->setText("0000020"); }, false},
        {"结束号码", [](bm_cs& d) { d.Text1[1]->setText("0000090"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        catalogueTheTitle();
        db().execute("update \"user\" set maxrnt = 5, zrnt = 5 where id = 4");
        sessionA.zRnt = 5;
        bm_cs dialog(sessionA, *other);
        dialog.show();
        ASSERT_EQ(dialog.Text1[2]->text(), "0000010");

        catforms::frm_MrcEdit b(sessionB, db());
        b.CmbTj->setCurrentText(QStringLiteral("题名"));
        b.TxtTj->setText(QStringLiteral("红楼梦"));
        b.CmdCc->click();
        b.CmdFb_Click();
        b.Txtsl->setText("3");
        b.CmbCz_KeyPress();
        b.CmdSave_Click();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();

        c.edit(dialog);
        dialog.Command1->click();
        const QVariantList user =
            db().select("select tmh1, tmh2, tmh3, maxrnt, zrnt from \"user\" where id = 4").rows.value(0);
        EXPECT_EQ(user.value(0).toString(), "0000001");
        EXPECT_EQ(user.value(1).toString(), "0000100");
        EXPECT_EQ(user.value(2).toString(), "0000013");
        if (c.stored) {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(user.value(3).toInt() + user.value(4).toInt(), 35);
            EXPECT_EQ(sessionA.barcodeCur, "0000013");  // caught up with the stored counter
        } else {
            EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(user.value(3).toInt() + user.value(4).toInt(), 10);
        }
        dialogs.clear();
    }
}

// The index of the n-th row of a tag and code (-1: none).
int rowOf(const marc::MarcFieldTable& t, const char* tag, const char* code, int n = 0) {
    for (int i = 0; i < t.rowCount(); ++i)
        if (editor::IsSubfield(t.row(i), tag, code) && n-- == 0) return i;
    return -1;
}

// A field of one subfield, as the operator inserts it.
marc::MarcRow field(const char* tag, const QString& data) {
    marc::MarcRow row;
    row.tag = QString::fromLatin1(tag);
    row.code = QStringLiteral("a");
    row.indicators = QStringLiteral("  ");
    row.data = data;
    row.fieldStart = true;
    return row;
}

// The record as stored: its 200 rows with their indicators, 215$a, 300$a and 606$a, in order.
QStringList storedRows(db::Database& db, const QString& kzh) {
    marc::MarcFieldTable t;
    marc::Leader leader;
    EXPECT_EQ(t.LoadMarcRecord(db.scalar("select marc from sm where kzh=?", {kzh}).toString(), leader), QString());
    QStringList rows;
    for (const marc::MarcRow& r : t.rows()) {
        if (r.tag == u"200") rows << r.tag + QLatin1Char('[') + r.indicators + QLatin1Char(']') + r.code + QLatin1Char('=') + r.data;
        else if (editor::IsSubfield(r, "215", "a") || r.tag == u"300" || r.tag == u"606") rows << r.tag + r.code + QLatin1Char('=') + r.data;
    }
    return rows;
}

// How many fields of a tag the record as stored holds.
int storedFieldCount(db::Database& db, const QString& kzh, const char* tag) {
    marc::MarcFieldTable t;
    marc::Leader leader;
    EXPECT_EQ(t.LoadMarcRecord(db.scalar("select marc from sm where kzh=?", {kzh}).toString(), leader), QString());
    int fields = 0;
    for (const marc::MarcRow& r : t.rows()) fields += r.tag == QLatin1String(tag) && r.fieldStart;
    return fields;
}

// 红楼梦 with 200 indicators "1 ", 300$a 旧附注, 606$a 小说 and 606$a 长篇 (two 606
// fields), saved in Marc编目.
void subjectsOnTheTitle(cat::CatalogueSession& session, db::Database& db) {
    MarcEditor w(session, db);
    w.find(QStringLiteral("红楼梦"));
    w.modify();
    marc::MarcFieldTable& t = w.w.table();
    editor::SetFieldIndicators(t, rowOf(t, "200", "a"), QStringLiteral("1 "));
    const int at = rowOf(t, "690", "a");
    t.insertRow(at, field("606", QStringLiteral("长篇")));
    t.insertRow(at, field("606", QStringLiteral("小说")));
    t.insertRow(at, field("300", QStringLiteral("旧附注")));
    w.w.ShowMarcGrid();
    w.save();
}

// A and B both have the record in 修改 in Marc编目 (B in 简单编目 where said); B
// changes it and saves; A's changes, made meanwhile, meet the record at A's 保存,
// which reads it anew: every change of either side that the other did not touch
// is kept (namesakes told apart by what each side read; a field stays one field
// with its indicators, whatever rows either side put at its start); where both
// changed one value A's stands and the stored one is named; A's next 保存
// stores it all.
TEST_P(RecordTwoWorkstationsTest, ARecordReadAnewKeepsOrNamesEveryChangeOfEitherSide) {
    using Change = std::function<void(marc::MarcFieldTable&)>;
    struct Case {
        const char* what;
        Change theirs;  // B's in Marc编目; none: B types 页码 1700页 in 简单编目
        Change mine;    // A's
        QString named;  // the collision told, "[name]stored"
        QStringList stored;
    };
    const auto set = [](const char* tag, const char* code, int n, const char* text) {
        return [=](marc::MarcFieldTable& t) { t.row(rowOf(t, tag, code, n)).data = QString::fromUtf8(text); };
    };
    const auto remove606 = [](int n) { return [=](marc::MarcFieldTable& t) { t.removeRow(rowOf(t, "606", "a", n)); }; };
    const auto add606 = [](const char* text) {
        return [=](marc::MarcFieldTable& t) { t.insertRow(rowOf(t, "606", "a", 1) + 1, field("606", QString::fromUtf8(text))); };
    };
    const QStringList title = {"200[1 ]a=红楼梦", "200[1 ]f=曹雪芹"};
    // 插入子字段 on 200$a: 9 正题名汉语拼音 before it.
    const Change pinyin = [](marc::MarcFieldTable& t) {
        int position = rowOf(t, "200", "a") + 1;
        editor::InsertFieldRow(t, position, false, true, QStringLiteral("9 正题名汉语拼音"), {}, QStringLiteral("Hong lou meng"));
    };
    const auto indicators200 = [](const char* ind) {
        return [=](marc::MarcFieldTable& t) { editor::SetFieldIndicators(t, rowOf(t, "200", "a"), QString::fromLatin1(ind)); };
    };
    const Case cases[] = {
        {"B deletes the first 606, A the second", remove606(0), remove606(1), {},
         title + QStringList{"215a=1606页", "300a=旧附注"}},
        {"B changes 215$a, A only the indicators of 200", set("215", "a", 0, "1620页"),
         [](marc::MarcFieldTable& t) { editor::SetFieldIndicators(t, rowOf(t, "200", "a"), QStringLiteral("0 ")); }, {},
         {"200[0 ]a=红楼梦", "200[0 ]f=曹雪芹", "215a=1620页", "300a=旧附注", "606a=小说", "606a=长篇"}},
        {"B inserts 606 战争 before 小说, A changes 小说",
         [](marc::MarcFieldTable& t) { t.insertRow(rowOf(t, "606", "a"), field("606", QStringLiteral("战争"))); },
         set("606", "a", 0, "讽刺小说"), {},
         title + QStringList{"215a=1606页", "300a=旧附注", "606a=战争", "606a=讽刺小说", "606a=长篇"}},
        {"both add a 606", add606("爱情"), add606("青年"), {},
         title + QStringList{"215a=1606页", "300a=旧附注", "606a=小说", "606a=长篇", "606a=爱情", "606a=青年"}},
        {"both change 300$a", set("300", "a", 0, "新附注乙"), set("300", "a", 0, "新附注甲"),
         QStringLiteral("[300$a]新附注乙"),
         title + QStringList{"215a=1606页", "300a=新附注甲", "606a=小说", "606a=长篇"}},
        {"B types 页码 in 简单编目, A deletes the second 606", {}, remove606(1), {},
         title + QStringList{"215a=1700页", "300a=旧附注", "606a=小说"}},
        {"B changes 215$a, A inserts a subfield before 200$a", set("215", "a", 0, "1620页"), pinyin, {},
         QStringList{"200[1 ]9=Hong lou meng"} + title + QStringList{"215a=1620页", "300a=旧附注", "606a=小说", "606a=长篇"}},
        {"B inserts a subfield before 200$a, A changes 200's indicators", pinyin, indicators200("0 "), {},
         {"200[0 ]9=Hong lou meng", "200[0 ]a=红楼梦", "200[0 ]f=曹雪芹", "215a=1606页", "300a=旧附注", "606a=小说",
          "606a=长篇"}},
        {"B inserts a subfield before 200$a and changes 200's indicators, A changes them otherwise",
         [=](marc::MarcFieldTable& t) {
             pinyin(t);
             indicators200("2 ")(t);
         },
         indicators200("0 "), QStringLiteral("[200指示符]2 "),
         {"200[0 ]9=Hong lou meng", "200[0 ]a=红楼梦", "200[0 ]f=曹雪芹", "215a=1606页", "300a=旧附注", "606a=小说",
          "606a=长篇"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogueTheTitle();
        subjectsOnTheTitle(sessionB, db());
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        MarcEditor a(sessionA, *other);
        a.find(QStringLiteral("红楼梦"));
        a.modify();
        {
            std::unique_ptr<Editor> b;
            if (c.theirs) b = std::make_unique<MarcEditor>(sessionB, db());
            else b = std::make_unique<SimpleEditor>(sessionB, db());
            b->find(QStringLiteral("红楼梦"));
            b->modify();
            if (c.theirs) {
                auto& marcB = static_cast<MarcEditor&>(*b);
                c.theirs(marcB.w.table());
                marcB.w.ShowMarcGrid();
            } else {
                static_cast<SimpleEditor&>(*b).type(12, QStringLiteral("1700页"));
            }
            b->save();
            ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        }
        c.mine(a.w.table());
        saveReadAnew(a, c.named);
        EXPECT_EQ(storedRows(db(), kzh), c.stored);
        EXPECT_EQ(storedFieldCount(db(), kzh, "200"), 1);
        dialogs.clear();
    }
}

// The rows of a tag as stored, "code=data" in order, each field's first row
// marked "|".
QStringList storedRowsOf(db::Database& db, const QString& kzh, const char* tag) {
    marc::MarcFieldTable t;
    marc::Leader leader;
    EXPECT_EQ(t.LoadMarcRecord(db.scalar("select marc from sm where kzh=?", {kzh}).toString(), leader), QString());
    QStringList rows;
    for (const marc::MarcRow& r : t.rows())
        if (r.tag == QLatin1String(tag)) rows << (r.fieldStart ? "|" : "") + r.code + QLatin1Char('=') + r.data;
    return rows;
}

// Per subject number p, the window's row of 606 "s<p>" (its data, and any
// mark either side added behind it, stand for it).
std::map<int, int> subjectRows(const marc::MarcFieldTable& t) {
    std::map<int, int> rows;
    for (int i = 0; i < t.rowCount(); ++i)
        if (t.row(i).tag == u"606" && t.row(i).data.startsWith(u's'))
            rows[t.row(i).data.mid(1).section(QRegularExpression(QStringLiteral("\\D")), 0, 0).toInt()] = i;
    return rows;
}

// A record of 3,000 rows (1,495 606 fields of $a and $x): B changes 150 rows
// and inserts a field, A, who read it before, changes 259 others and deletes
// 20. A's 保存 reads it anew with nothing named, every field as it was, and
// the next 保存 stores every change of both.
TEST_P(RecordTwoWorkstationsTest, ALargeRecordChangedFarApartKeepsEveryChangeAndField) {
    const int count = 2990, insertedBefore = 100;
    std::set<int> theirs, mine, deleted;
    for (int p = 7; p < count; p += 20) theirs.insert(p);
    for (int p = 1001; deleted.size() < 20; p += 40) deleted.insert(p);
    for (int p = 3; mine.size() < 259; p += 10) mine.insert(p);
    catalogueTheTitle();
    {
        MarcEditor b(sessionB, db());
        b.find(QStringLiteral("红楼梦"));
        b.modify();
        marc::MarcFieldTable& t = b.w.table();
        const int at = rowOf(t, "690", "a");
        for (int p = 0; p < count; ++p) {
            marc::MarcRow row = field("606", QStringLiteral("s%1").arg(p));
            row.fieldStart = p % 2 == 0;
            if (!row.fieldStart) row.code = QStringLiteral("x");
            t.insertRow(at + p, row);
        }
        b.w.ShowMarcGrid();
        b.save();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    }
    MarcEditor a(sessionA, *other);
    a.find(QStringLiteral("红楼梦"));
    a.modify();
    {
        MarcEditor b(sessionB, db());
        b.find(QStringLiteral("红楼梦"));
        b.modify();
        marc::MarcFieldTable& t = b.w.table();
        const std::map<int, int> rows = subjectRows(t);
        for (int p : theirs) t.row(rows.at(p)).data += QStringLiteral("乙");
        t.insertRow(rows.at(insertedBefore), field("606", QStringLiteral("新主题")));
        b.w.ShowMarcGrid();
        b.save();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    }
    marc::MarcFieldTable& t = a.w.table();
    const std::map<int, int> rows = subjectRows(t);
    for (int p : mine) t.row(rows.at(p)).data += QStringLiteral("甲");
    for (auto p = deleted.rbegin(); p != deleted.rend(); ++p) t.removeRow(rows.at(*p));
    saveReadAnew(a, {});

    QStringList expected;
    for (int p = 0; p < count; ++p) {
        if (p == insertedBefore) expected << QStringLiteral("|a=新主题");
        if (deleted.count(p)) continue;
        expected << QString(p % 2 == 0 ? "|a=" : "x=") + QStringLiteral("s%1").arg(p) +
                        (theirs.count(p) ? QStringLiteral("乙") : QString()) + (mine.count(p) ? QStringLiteral("甲") : QString());
    }
    EXPECT_EQ(storedRowsOf(db(), kzh, "606"), expected);
}

// A field's subfields, code and data, in order.
using Subfields = std::vector<std::pair<const char*, const char*>>;

// A 701 field of those subfields (indicators " 0") put into the table before
// row `at`, its first row marked, as the operator adds it.
void insertName(marc::MarcFieldTable& t, int at, const Subfields& subfields) {
    for (size_t i = 0; i < subfields.size(); ++i) {
        marc::MarcRow row = field("701", QString::fromUtf8(subfields[i].second));
        row.code = QString::fromLatin1(subfields[i].first);
        row.indicators = QStringLiteral(" 0");
        row.fieldStart = i == 0;
        t.insertRow(at + int(i), row);
    }
}

// The title's record with 701 fields of those subfields (红楼梦: 曹雪芹 著 and
// 高鹗 续), saved in Marc编目.
void namesOnTheTitle(cat::CatalogueSession& session, db::Database& db, const QString& title = QStringLiteral("红楼梦"),
                     const std::vector<Subfields>& names = {{{"a", "曹雪芹"}, {"4", "著"}}, {{"a", "高鹗"}, {"4", "续"}}}) {
    MarcEditor w(session, db);
    w.find(title);
    w.modify();
    marc::MarcFieldTable& t = w.w.table();
    int at = rowOf(t, "801", "a");
    for (const Subfields& name : names) {
        insertName(t, at, name);
        at += int(name.size());
    }
    w.w.ShowMarcGrid();
    w.save();
}

// B moves 曹雪芹's 701 behind 高鹗's (the editor removes a field and adds a
// like one there); A, who read the record before, deletes or changes it: the
// deletion or change follows the field moved, nothing named. A field B moved
// and changed is no move: it is B's own new field, kept whole beside A's
// deletion of the one as read. A's next 保存 stores it.
TEST_P(RecordTwoWorkstationsTest, AChangeOfAFieldMovedMeanwhileFollowsIt) {
    using Change = std::function<void(marc::MarcFieldTable&)>;
    const auto move = [](bool changeRole) {
        return [=](marc::MarcFieldTable& t) {
            const int at = rowOf(t, "701", "a");
            marc::MarcRow name = t.row(at), role = t.row(at + 1);
            if (changeRole) role.data = QStringLiteral("编B");
            t.removeRow(at + 1);
            t.removeRow(at);
            const int behind = rowOf(t, "701", "4") + 1;
            t.insertRow(behind, role);
            t.insertRow(behind, name);
        };
    };
    const Change deleteIt = [](marc::MarcFieldTable& t) {
        const int at = rowOf(t, "701", "a");
        t.removeRow(at + 1);
        t.removeRow(at);
    };
    const Change deleteRole = [](marc::MarcFieldTable& t) { t.removeRow(rowOf(t, "701", "4")); };
    const Change changeRole = [](marc::MarcFieldTable& t) { t.row(rowOf(t, "701", "4")).data = QStringLiteral("著甲"); };
    struct Case {
        const char* what;
        Change theirs, mine;
        QString named;  // "[name]stored"
        QStringList stored;
    };
    const Case cases[] = {
        {"A deletes it", move(false), deleteIt, {}, {"|a=高鹗", "4=续"}},
        {"A deletes its $4", move(false), deleteRole, {}, {"|a=高鹗", "4=续", "|a=曹雪芹"}},
        {"A changes its $4", move(false), changeRole, {}, {"|a=高鹗", "4=续", "|a=曹雪芹", "4=著甲"}},
        {"B also changes its $4, A deletes it: B's new field stays whole", move(true), deleteIt, {},
         {"|a=高鹗", "4=续", "|a=曹雪芹", "4=编B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogueTheTitle();
        namesOnTheTitle(sessionB, db());
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        changedOnBoth(QStringLiteral("红楼梦"), c.theirs, c.mine, c.named);
        EXPECT_EQ(storedRowsOf(db(), kzh, "701"), c.stored);
        dialogs.clear();
    }
}

// 围城 with 701 钱钟书 著 and 杨绛 编. B adds, corrects or deletes 701 fields in
// Marc编目 and saves; A, who read the record before, adds a field or a
// subfield, changes the title or deletes a subfield. A's 保存 reads it anew:
// each side's new field stands whole and apart where that side put it (B's
// first where both added at one place), never made of the rows of two fields;
// a field B deleted that A changed stays as A left it, named with nothing
// stored. A's next 保存 stores it.
TEST_P(RecordTwoWorkstationsTest, NamesAddedOrDeletedOnTwoWorkstationsStayWholeFields) {
    using Change = std::function<void(marc::MarcFieldTable&)>;
    // The row of the 701 $a holding `name`.
    const auto nameAt = [](const marc::MarcFieldTable& t, const char* name) {
        for (int i = 0; i < t.rowCount(); ++i)
            if (editor::IsSubfield(t.row(i), "701", "a") && t.row(i).data == QString::fromUtf8(name)) return i;
        ADD_FAILURE() << "no 701 $a " << name;
        return 0;
    };
    // The row after the field holding `row`.
    const auto behindField = [](const marc::MarcFieldTable& t, int row) {
        do ++row;
        while (row < t.rowCount() && t.row(row).tag == u"701" && !t.row(row).fieldStart);
        return row;
    };
    const auto addBehind = [=](const char* name, Subfields added) -> Change {
        return [=](marc::MarcFieldTable& t) { insertName(t, behindField(t, nameAt(t, name)), added); };
    };
    const Subfields zhao = {{"a", "赵六"}, {"4", "著"}}, sun = {{"a", "孙七"}, {"4", "著"}};
    struct Case {
        const char* what;
        Change theirs, mine;
        QString named;  // "[name]stored"
        QStringList names;  // the 701 rows stored after A's second 保存
        QString title;      // 200$a stored then
    };
    const QString title = QStringLiteral("围城");
    const Case cases[] = {
        {"both add a field behind 杨绛's", addBehind("杨绛", sun), addBehind("杨绛", zhao), {},
         {"|a=钱钟书", "4=著", "|a=杨绛", "4=编", "|a=孙七", "4=著", "|a=赵六", "4=著"}, title},
        {"B adds 孙七 作家 behind 杨绛's field, A adds $c 作家 to it", addBehind("杨绛", {{"a", "孙七"}, {"c", "作家"}}),
         [=](marc::MarcFieldTable& t) {
             marc::MarcRow c = t.row(nameAt(t, "杨绛"));
             c.code = QStringLiteral("c");
             c.data = QStringLiteral("作家");
             c.fieldStart = false;
             t.insertRow(nameAt(t, "杨绛") + 1, c);
         },
         {}, {"|a=钱钟书", "4=著", "|a=杨绛", "c=作家", "4=编", "|a=孙七", "c=作家"}, title},
        {"B puts 杨绛 译 before 钱钟书's field and corrects it to 钱锺书, A changes 200$a",
         [=](marc::MarcFieldTable& t) {
             t.row(nameAt(t, "钱钟书")).data = QStringLiteral("钱锺书");
             insertName(t, nameAt(t, "钱锺书"), {{"a", "杨绛"}, {"4", "译"}});
         },
         [](marc::MarcFieldTable& t) { t.row(rowOf(t, "200", "a")).data = QStringLiteral("围城（定本）"); }, {},
         {"|a=杨绛", "4=译", "|a=钱锺书", "4=著", "|a=杨绛", "4=编"}, QStringLiteral("围城（定本）")},
        {"B deletes 钱钟书's field and adds 杨绛 著 at the end, A deletes 钱钟书's $4",
         [=](marc::MarcFieldTable& t) {
             const int at = nameAt(t, "钱钟书");
             t.removeRow(at + 1);
             t.removeRow(at);
             insertName(t, behindField(t, nameAt(t, "杨绛")), {{"a", "杨绛"}, {"4", "著"}});
         },
         [=](marc::MarcFieldTable& t) { t.removeRow(nameAt(t, "钱钟书") + 1); }, QStringLiteral("[701$a]"),
         {"|a=钱钟书", "|a=杨绛", "4=编", "|a=杨绛", "4=著"}, title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catalogueTheTitle(title, QStringLiteral("钱钟书"));
        namesOnTheTitle(sessionB, db(), title, {{{"a", "钱钟书"}, {"4", "著"}}, {{"a", "杨绛"}, {"4", "编"}}});
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        changedOnBoth(title, c.theirs, c.mine, c.named);
        EXPECT_EQ(storedRowsOf(db(), kzh, "701"), c.names);
        EXPECT_EQ(storedRowsOf(db(), kzh, "200"), (QStringList{"|a=" + c.title, "f=钱钟书"}));
        dialogs.clear();
    }
}

// B fills the 606 field with 6,000 bytes, A, who read it before, adds 5,000
// more: the merged field would pass the 9,999 bytes a field may hold. A's
// 保存 tells so before he is asked to save again, keeping his table and the
// record as read: nothing is written; once he takes rows away, the next 保存
// reads it anew and the one after stores both.
TEST_P(RecordTwoWorkstationsTest, AMergeTheRecordCannotHoldIsToldWithTheOperatorsTableKept) {
    const auto fill = [](marc::MarcFieldTable& t, int rows, char c) {
        const int at = rowOf(t, "606", "a", 0) + 1;
        for (int n = 0; n < rows; ++n) {
            marc::MarcRow row = t.row(at - 1);
            row.code = QStringLiteral("x");
            row.fieldStart = false;
            row.data = QString(99, QLatin1Char(c)) + QString::number(n % 10);
            t.insertRow(at, row);
        }
    };
    catalogueTheTitle();
    subjectsOnTheTitle(sessionB, db());
    MarcEditor a(sessionA, *other);
    a.find(QStringLiteral("红楼梦"));
    a.modify();
    {
        MarcEditor b(sessionB, db());
        b.find(QStringLiteral("红楼梦"));
        b.modify();
        fill(b.w.table(), 60, 'b');
        b.w.ShowMarcGrid();
        b.save();
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    }
    const QString storedByB = db().scalar("select marc from sm where kzh=?", {kzh}).toString();
    fill(a.w.table(), 50, 'a');
    a.w.ShowMarcGrid();
    const std::vector<marc::MarcRow> mine = a.w.table().rows();
    a.save();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral(
                                      "书目[红楼梦]已被其他工作站修改，现已重新读取，但与您的修改合在一起不能保存："
                                      "字段606的长度超过9999字节。现仍显示您的修改，请修改后再保存！")});
    EXPECT_EQ(a.w.table().rowCount(), int(mine.size()));
    for (int i = 0; i < a.w.table().rowCount() && i < int(mine.size()); ++i)
        EXPECT_EQ(a.w.table().row(i).data, mine[size_t(i)].data) << i;
    dialogs.clear();
    a.save();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(db().scalar("select marc from sm where kzh=?", {kzh}).toString(), storedByB);

    dialogs.clear();
    for (int n = 0; n < 20; ++n) a.w.table().removeRow(rowOf(a.w.table(), "606", "x", 0));
    saveReadAnew(a, {});
    const QStringList stored = storedRowsOf(db(), kzh, "606");
    EXPECT_EQ(stored.filter(QRegularExpression(QStringLiteral("^x=b"))).size(), 60);
    EXPECT_EQ(stored.filter(QRegularExpression(QStringLiteral("^x=a"))).size(), 30);
}

// A record with two 200$f (made in Marc编目) saved in 简单编目 with only its 页码
// changed: its 著者 is the first 200$f and goes only there; the second stays.
TEST_P(RecordTwoWorkstationsTest, TheSimpleEditorWritesOnlyTheRowsItsTemplateHolds) {
    catalogueTheTitle();
    {
        MarcEditor w(sessionB, db());
        w.find(QStringLiteral("红楼梦"));
        w.modify();
        marc::MarcFieldTable& t = w.w.table();
        editor::SetFieldIndicators(t, rowOf(t, "200", "a"), QStringLiteral("1 "));
        marc::MarcRow second = t.row(rowOf(t, "200", "f"));
        second.data = QStringLiteral("高鹗");
        second.fieldStart = false;
        t.insertRow(rowOf(t, "200", "f") + 1, second);
        w.w.ShowMarcGrid();
        w.save();
    }
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(stored("zzmc"), QStringLiteral("曹雪芹"));
    SimpleEditor a(sessionA, *other);
    a.find(QStringLiteral("红楼梦"));
    a.modify();
    EXPECT_EQ(a.w.fields()[simple::kRowAuthor].value, QStringLiteral("曹雪芹"));
    a.type(12, QStringLiteral("1700页"));
    a.save();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(storedRows(db(), kzh),
              (QStringList{"200[1 ]a=红楼梦", "200[1 ]f=曹雪芹", "200[1 ]f=高鹗", "215a=1700页"}));
    EXPECT_EQ(stored("zzmc"), QStringLiteral("曹雪芹"));
}

// 红楼梦 with five copies, A and B in 修改 in 简单编目. A prices 0000017; B deletes
// 0000016 in its grid and saves. A's 保存 reads the record anew, 0000016 gone from
// its grid; the next stores 4 copies and the count 4. A copy another connection
// adds while A saves is in the count A's save writes.
TEST_P(RecordTwoWorkstationsTest, TheCopyCountIsCountedFromTheCopiesStored) {
    catalogueTheTitle();
    const QVariant price = Money::fromCents(3600).toDbValue();
    for (const char* barcode : {"0000013", "0000014", "0000015", "0000016", "0000017"})
        db().execute("insert into scxx (kzh, tmh, jg, tj, cz, zt) values (?, ?, ?, ?, ?, ?)",
                     {kzh, QString::fromLatin1(barcode), price, price, QStringLiteral("一楼"), QStringLiteral("馆藏")});
    db().execute("update sm set bkcnt = 5 where kzh=?", {kzh});
    const auto gridRow = [](SimpleEditor& e, const char* barcode) {
        db::Recordset& copies = e.w.copies();
        for (int r = 0; r < copies.recordCount(); ++r)
            if (copies.valueAt(r, copies.columnIndex(QStringLiteral("tmh"))).toString() == QLatin1String(barcode)) return r + 1;
        return 0;
    };
    const auto priceCopy = [&](SimpleEditor& e, const char* barcode, const QString& text) {
        e.w.TsGrd_Click(gridRow(e, barcode), 4);
        ASSERT_TRUE(e.w.TxtEd->isVisible());
        e.w.TxtEd->setText(text);
        e.w.TxtEd_LostFocus();
    };
    const auto copyCount = [this] { return count("select bkcnt from sm where kzh=?", {kzh}); };
    const auto copiesStored = [this] { return count("select count(*) from scxx where kzh=?", {kzh}); };

    SimpleEditor a(sessionA, *other);
    a.find(QStringLiteral("红楼梦"));
    a.modify();
    priceCopy(a, "0000017", QStringLiteral("40.00"));
    {
        SimpleEditor b(sessionB, db());
        b.find(QStringLiteral("红楼梦"));
        b.modify();
        b.w.TsGrd_Click(gridRow(b, "0000016"), 1);
        dialogs.answer(ui::Button::Yes);
        b.remove();
        b.save();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确认要删除图书[0000016]吗？")});
        dialogs.clear();
    }
    EXPECT_EQ(copyCount(), 4);
    a.save();
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("书目[红楼梦]已被其他工作站修改，现已重新读取。您的修改仍保留，请查看后再保存！")});
    dialogs.clear();
    EXPECT_EQ(a.w.copies().recordCount(), 4);
    EXPECT_EQ(gridRow(a, "0000016"), 0);
    a.save();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(copiesStored(), 4);
    EXPECT_EQ(copyCount(), 4);
    EXPECT_EQ(db().select("select jg from scxx where tmh='0000017'").row(0).money("jg"), Money::fromCents(4000));

    // Another connection adds 0000018 and holds it uncommitted while A's save runs:
    // the save's count waits for it, and finds it committed.
    a.modify();
    priceCopy(a, "0000015", QStringLiteral("41.00"));
    std::promise<void> added;
    std::thread elsewhere([&] {
        QString error;
        auto conn = db::Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            ADD_FAILURE() << error.toStdString();
            added.set_value();
            return;
        }
        db::Transaction tx(*conn);
        conn->execute("insert into scxx (kzh, tmh, jg, tj, cz, zt) values (?, '0000018', ?, ?, ?, ?)",
                      {kzh, price, price, QStringLiteral("一楼"), QStringLiteral("馆藏")});
        added.set_value();
        EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(*conn));
        tx.commit();
    });
    added.get_future().wait();
    a.save();
    elsewhere.join();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(copiesStored(), 5);
    EXPECT_EQ(copyCount(), 5);
    EXPECT_EQ(db().select("select jg from scxx where tmh='0000015'").row(0).money("jg"), Money::fromCents(4100));
}

FOLIUM_DB_TEST_BACKENDS(RecordTwoWorkstationsTest);

// One operator at two desks: B's editor was opened on the old roll (0000300 to
// 0000399, last used 0000313) when A sets a new roll in 编目参数. The desks
// drive their windows; A's dialog stores the range, B adds copies.
class RangeSetAnewTest : public RecordTwoWorkstationsTest {
protected:
    void openTheOldRoll() {
        catalogueTheTitle();
        db().execute("update \"user\" set tmh1 = '0000300', tmh2 = '0000399', tmh3 = '0000313' where id = 4");
    }
    // 编目参数 at desk A: the three boxes of the range, 确定.
    void setRangeAtA(const QString& start, const QString& end, const QString& current) {
        bm_cs dialog(sessionA, *other);
        dialog.show();
        dialog.Text1[0]->setText(start);
        dialog.Text1[1]->setText(end);
        dialog.Text1[2]->setText(current);
        dialog.Command1->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialogs.messages().join("|").toStdString();
    }
    // 修改, 增加, 保存 on the record shown.
    static void addOneCopy(Editor& desk) {
        desk.find(QStringLiteral("红楼梦"));
        desk.modify();
        desk.addCopy();
        desk.save();
    }
    QString counter() { return db().scalar("select tmh3 from \"user\" where id = 4").toString(); }
    QStringList barcodes() {
        QStringList all;
        for (const QVariantList& r : db().select("select tmh from scxx where kzh=? order by tmh", {kzh}).rows)
            all << r.value(0).toString();
        return all;
    }
    const QString usedUp = QStringLiteral("当前设置的条码号已用完，请重新设置！");
};

// B's next copies after A's new roll (0000100 to 0000199, last used 0000100)
// come from the new roll, and the counter follows them there.
TEST_P(RangeSetAnewTest, TheOtherDesksNextBarcodeComesFromTheNewRange) {
    for (const EditorKind& kind : kEditors) {
        SCOPED_TRACE(kind.name);
        openTheOldRoll();
        const auto b = kind.open(sessionB, db());
        setRangeAtA("0000100", "0000199", "0000100");
        for (int i = 0; i < 2; ++i) addOneCopy(*b);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(barcodes(), (QStringList{"0000101", "0000102"}));
        EXPECT_EQ(counter(), "0000102");
    }
}

// B numbered a copy from the old roll (0000314, shown in its grid) before A
// set the new roll, and saves after it: the copy keeps its number, the counter
// stays in the new roll, and B's next copy is the new roll's first number.
TEST_P(RangeSetAnewTest, ACopyNumberedBeforeTheChangeLeavesTheCounterInTheNewRange) {
    for (const EditorKind& kind : kEditors) {
        SCOPED_TRACE(kind.name);
        openTheOldRoll();
        const auto b = kind.open(sessionB, db());
        b->find(QStringLiteral("红楼梦"));
        b->modify();
        b->addCopy();
        setRangeAtA("0000100", "0000199", "0000100");
        b->save();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(barcodes(), QStringList{"0000314"});
        EXPECT_EQ(counter(), "0000100");

        addOneCopy(*b);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(barcodes(), (QStringList{"0000101", "0000314"}));
        EXPECT_EQ(counter(), "0000101");
    }
}

// The new roll's last used number decides B's next copy: never a number
// outside 0000100 to 0000199. A range used up says so at 增加, and the copy,
// left without a number, is not stored.
TEST_P(RangeSetAnewTest, TheCounterNeverLeavesTheNewRange) {
    const QString noNumber = QStringLiteral("图书条码号[]错误！");
    struct Case {
        const char* what;
        const char* current;  // typed at A, or (past the end) stored so by an earlier version
        bool typedAtA;
        QStringList stored;   // barcodes of the title afterwards
        QStringList says;     // at B
        const char* counterAfter;
    };
    const Case cases[] = {
        {"before the start", "0000099", true, {"0000100"}, {}, "0000100"},
        {"one number left", "0000198", true, {"0000199"}, {usedUp}, "0000199"},
        {"at the end", "0000199", true, {}, {usedUp, noNumber}, "0000199"},
        {"past the end", "0000250", false, {}, {usedUp, noNumber}, "0000250"},
    };
    for (const EditorKind& kind : kEditors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            openTheOldRoll();
            const auto b = kind.open(sessionB, db());
            if (c.typedAtA)
                setRangeAtA("0000100", "0000199", c.current);
            else
                other->execute("update \"user\" set tmh1 = '0000100', tmh2 = '0000199', tmh3 = ? where id = 4",
                               {QString::fromLatin1(c.current)});
            addOneCopy(*b);
            EXPECT_EQ(dialogs.messages(), c.says);
            dialogs.clear();
            EXPECT_EQ(barcodes(), c.stored);
            EXPECT_EQ(counter(), c.counterAfter);
        }
    }
}

FOLIUM_DB_TEST_BACKENDS(RangeSetAnewTest);


}  // namespace
}  // namespace folium::zubo::testing
