// A NUL typed (or pasted) into a search box: the window says so through the
// dialogs seam and searches nothing; every other control keeps what it showed.

#include "acquisitions/yelk/frm_tsdg.h"
#include "circulation/vexa/frm_dzzgl.h"
#include "circulation/vexa/frm_tscl.h"
#include "circulation/vexa/frm_wzjs.h"
#include "circulation/vexa/vexa_session.h"
#include "periodicals/wopa/frm_bkdd.h"
#include "periodicals/wopa/frm_bkdg.h"
#include "periodicals/wopa/frm_qkzd.h"
#include "readers/jimu/frm_jimu.h"
#include "readers/jimu/jimu_session.h"
#include "reports/gaxu/frm_main.h"
#include "reports/gaxu/gaxu_session.h"
#include "reports/gaxu/report_list_view.h"
#include "reports/routines/report_routines.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/testing/qt_printers.h"
#include "common/text/typed_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace folium {
namespace {

// A fresh set is made for each case in the loop, so no session state carries from one window to
// the next.
struct Sessions {
    jimu::JimuSession jimu;
    vexa::VexaSession vexa;
    gaxu::GaxuSession gaxu;
};

struct NulCase {
    const char* window;
    std::function<std::unique_ptr<QWidget>(db::Database&, Sessions&)> open;
    const char* box;     // the box typed into (object name)
    const char* button;  // the search button (object name); none: `press`
    // Used only when button is null.
    std::function<void(QWidget&)> press = {};
};

template <typename W>
W& as(QWidget& w) {
    // The cast is unchecked, so the caller must pass the window type that the case's open made.
    return static_cast<W&>(w);
}

// A window of one database, loaded as its program loads it.
template <typename W>
std::unique_ptr<QWidget> loaded(db::Database& db, Sessions&) {
    // Built and then loaded, in the same order the reader window's case uses.
    auto w = std::make_unique<W>(db);
    w->Form_Load();
    return w;
}

// The report centre with its first report chosen; a report runs on a double click.
std::unique_ptr<QWidget> reportCentre(db::Database& db, Sessions& s) {
    // The end-process hook is given a no-op. The first report is made current so that lv_DblClick
    // runs it.
    auto w = std::make_unique<gaxu::frm_main>(s.gaxu, db);
    w->setEndProcess([] {});
    w->Form_Load();
    w->lv->setCurrentRow(0);
    return w;
}
void runSelectedReport(QWidget& w) { as<gaxu::frm_main>(w).lv_DblClick(); }

// Both report-centre cases open a new centre, each with its first report chosen, and differ only
// in the box typed into.
const QList<NulCase>& nulCases() {
    static const QList<NulCase> cases = {
        {"读者管理",
         [](db::Database& db, Sessions& s) {
             auto w = std::make_unique<jimu::frmJIMU>(s.jimu, db);
             w->Form_Load();
             return w;
         },
         "Text1", "cmdFind"},
        {"读者证管理",
         [](db::Database& db, Sessions&) { return std::make_unique<circ::FrmDzzgl>(db, 6); }, "Text1", "Command1"},
        {"无证借书＞＞选择读者",
         [](db::Database& db, Sessions& s) {
             // The same window class serves both choose-a-reader cases, opened with a different
             // Kind.
             return std::make_unique<vexa::frm_wzjs>(s.vexa, db, vexa::frm_wzjs::Kind::LoanWithoutCard);
         },
         "Text1", "Command1"},
        {"图书预借＞＞选择读者",
         [](db::Database& db, Sessions& s) {
             return std::make_unique<vexa::frm_wzjs>(s.vexa, db, vexa::frm_wzjs::Kind::Reservation);
         },
         "Text1", "Command1"},
        {"图书检索及处理", [](db::Database& db, Sessions&) { return std::make_unique<circ::FrmTscl>(db); }, "Text1",
         "Command3"},
        {"图书订购管理: 查重",
         [](db::Database& db, Sessions&) { return std::make_unique<yelk::frm_tsdg>(db, QStringLiteral("王采购")); },
         "Text2", nullptr, [](QWidget& w) { as<yelk::frm_tsdg>(w).Command1_Click(); }},
        {"期刊报纸登到管理", loaded<wopa::frm_bkdd>, "Text2", "Command1"},
        {"期刊报纸订购管理: 查重", loaded<wopa::frm_bkdg>, "Text2", "Command1"},
        {"期刊报纸订购管理: 订户",
         [](db::Database& db, Sessions& s) {
             auto w = loaded<wopa::frm_bkdg>(db, s);
             static_cast<wopa::frm_bkdg&>(*w).cmdAdd_Click();  // a new subscriber: the subscriber search opens
             return w;
         },
         "Text3", "Command2"},
        {"期刊装订管理", loaded<wopa::frm_qkzd>, "Text2", "Command1"},
        {"报表中心: 读者单位", reportCentre, "Combo1", nullptr, runSelectedReport},
        {"报表中心: 号码", reportCentre, "Text1", nullptr, runSelectedReport},
    };
    return cases;
}

// What the window shows: every label, box, list and grid cell.
QStringList shown(QWidget& window) {
    // The texts are collected in findChildren order, and the before and after lists are compared
    // entry by entry.
    QStringList out;
    for (QLabel* l : window.findChildren<QLabel*>()) out << l->text();
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) out << e->text();
    for (QComboBox* c : window.findChildren<QComboBox*>()) out << c->currentText();
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        // Views without a model have nothing to show and are skipped.
        if (!m) continue;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) out << m->index(r, c).data().toString();
    }
    return out;
}

// Sets a line edit's text or a combo box's edit text. Any other widget gets nothing, and the
// search then sees the box unchanged.
void typeInto(QWidget& box, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(&box)) e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(&box)) c->setCurrentText(text);
}

class TypedNulTest : public db::testing::DbTest {
protected:
    // The seeded schema supplies the para rows from which min(dzlx) takes a reader type.
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Routes the windows' dialogs to the scripted dialogs. TearDown resets the scope before
        // the base teardown.
        dialogsScope = std::make_unique<ui::DialogsScope>(dialogs);
        reports::registerReportRoutines(db::ProcedureRegistry::instance());
        // Something for each search to find once the NUL were dropped.
        const QVariant type = db().scalar("select min(dzlx) from para");
        // Two readers. card[5] picks the name, so '000101' gets the first name and '000102' the
        // second.
        for (const char* card : {"000101", "000102"})
            db().execute("insert into reader (dzzh,dzxm,dzlx,dzdw,zt,qkje) values (?,?,?,?,?,0)",
                         {card, card[5] == '1' ? QStringLiteral("李一") : QStringLiteral("王二"), type,
                          QStringLiteral("一系"), QStringLiteral("有效")});
        db().execute("insert into sm (kzh,sm,zzmc,isbn) values ('1','李白诗选','李白','7-01-000001-0')");
        db().execute("insert into scxx (kzh,tmh,zt,cz) values ('1','0000001','馆藏','一楼')");
        db().execute("insert into qkml (bkmc,fxlb) values ('李家刊','月　刊')");
        // An issue partly arrived: listed for check-in and for binding.
        db().execute("insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values ((select max(id) from qkml),2026,1,2,1,0)");
    }
    void TearDown() override {
        dialogsScope.reset();
        DbTest::TearDown();
    }
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> dialogsScope;
};

TEST_P(TypedNulTest, ASearchBoxRefusesANulAndSearchesNothing) {
    // The refusal text for a lone NUL. It is dereferenced, so typedTextRefusal must return a
    // message for it.
    const QString refusal = *text::typedTextRefusal(QString(QChar(0)));
    for (const NulCase& c : nulCases()) {
        SCOPED_TRACE(c.window);
        Sessions sessions;
        std::unique_ptr<QWidget> window = c.open(db(), sessions);
        auto* box = window->findChild<QWidget*>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box);
        typeInto(*box, QStringLiteral("李") + QChar(0));
        // The snapshot is taken after typing, so the box's own text is part of what must stay.
        const QStringList before = shown(*window);
        // Clears any messages the window showed while opening, so only the search's messages are
        // counted.
        dialogs.clear();
        if (c.button) {
            auto* button = window->findChild<QPushButton*>(QString::fromLatin1(c.button));
            ASSERT_TRUE(button);
            // A disabled button would ignore the click, and then no message would appear.
            ASSERT_TRUE(button->isEnabled());
            button->click();
        } else {
            c.press(*window);
        }
        // Exactly one message: the refusal, and nothing from a search.
        EXPECT_EQ(dialogs.messages(), QStringList{refusal});
        EXPECT_EQ(shown(*window), before);
    }
}

FOLIUM_DB_TEST_BACKENDS(TypedNulTest);

}  // namespace
}  // namespace folium

int main(int argc, char** argv) {
    // Uses the offscreen platform unless one is already set, so widgets can be created without a
    // display.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
