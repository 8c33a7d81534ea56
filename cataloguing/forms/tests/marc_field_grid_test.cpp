// The MARC field grid on its own, with the options of the editors that
// differ: adding where no cell is current, a value chosen from a list, the
// pinyin of a subfield when its look-up fails.

#include "catalogue_fixture.h"

#include "cataloguing/forms/marc_field_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QWidget>

namespace folium::catforms::testing {
namespace {

marc::MarcRow gridRow(const char* tag, const char* code, const char* data, bool start = false) {
    marc::MarcRow row;
    row.tag = QString::fromUtf8(tag);
    row.code = QString::fromUtf8(code);
    row.data = QString::fromUtf8(data);
    row.indicators = marc::isControlTag(row.tag) ? QString() : QStringLiteral("  ");
    row.fieldName = QStringLiteral("名") + row.tag;
    row.subfieldName = row.code.isEmpty() ? QString() : QStringLiteral("子") + row.code;
    row.fieldStart = start;
    return row;
}

class MarcFieldGridTest : public CatalogueDbTest {
protected:
    void SetUp() override {
        CatalogueDbTest::SetUp();
        table.setRows({gridRow("001", "", "12", true), gridRow("200", "a", "题名", true), gridRow("200", "A", ""),
                       gridRow("200", "f", "著者")});
    }

    MarcFieldGrid& make(const MarcGridOptions& options = {}, MarcGridHooks hooks = {}) {
        hooks.changed = [this] { ++changes; };
        grid = std::make_unique<MarcFieldGrid>(&host, table, leader, db(), options, std::move(hooks));
        grid->show();
        return *grid;
    }

    QWidget host;
    marc::MarcFieldTable table;
    marc::Leader leader;
    int changes = 0;
    std::unique_ptr<MarcFieldGrid> grid;
};

// Without a current cell the list is for the first row: it becomes current
// and the chosen field is added behind that row's field.
TEST_P(MarcFieldGridTest, AddingWithoutACurrentCellAddsAtTheFirstRow) {
    MarcGridHooks hooks;
    hooks.candidates = [](int, bool fieldColumn) {
        return fieldColumn ? std::vector<marc::Candidate>{{"701", QStringLiteral("个人名称"), {}}}
                           : std::vector<marc::Candidate>{};
    };
    MarcFieldGrid& g = make({}, std::move(hooks));
    g.grid()->setCurrentCell(-1, -1);
    g.listAddable(false, true);
    EXPECT_EQ(g.currentRow(), 1);
    ASSERT_TRUE(g.addList()->isVisibleTo(&host));
    g.choose(0);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    ASSERT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.row(1).tag, "701");
    EXPECT_EQ(table.row(2).tag, "200");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(g.addList()->isVisibleTo(&host));
}

// A value chosen from the list editor is the entry's value without its
// explanation, for every editor (the file editor sorts the entries and keeps
// a value as typed); a value left as it was is no edit.
TEST_P(MarcFieldGridTest, AValueChosenFromTheListIsTheEntrysValue) {
    table.row(2).subfieldValueList = QStringLiteral("b=乙&a=甲&");
    for (const bool fileEditor : {false, true}) {
        SCOPED_TRACE(fileEditor ? "file editor" : "MARC editor");
        MarcGridOptions options;
        options.sortValueLists = fileEditor;
        options.trimCommits = !fileEditor;
        MarcFieldGrid& g = make(options);
        changes = 0;
        table.row(2).data.clear();
        g.click(3, 2);
        ASSERT_TRUE(g.listOpen());
        EXPECT_EQ(g.listEditor()->itemText(0), fileEditor ? QStringLiteral("a=甲") : QStringLiteral("b=乙"));
        emit g.listEditor()->activated(g.listEditor()->findText(QStringLiteral("a=甲")));
        EXPECT_EQ(g.listEditor()->currentText(), "a");
        g.commitEditors();
        EXPECT_FALSE(g.listOpen());
        EXPECT_EQ(table.row(2).data, "a");
        EXPECT_EQ(g.grid()->item(2, 2)->text(), "a");
        g.click(3, 2);
        g.commitEditors();
        EXPECT_EQ(changes, 1);
    }
}

// Indicators chosen for a field go to each of its rows and show in its
// caption, whether the grid is drawn again or only the captions change; a
// cancelled choice is no edit.
TEST_P(MarcFieldGridTest, IndicatorsChosenOrCancelled) {
    for (const bool redraw : {false, true}) {
        SCOPED_TRACE(redraw ? "grid drawn again" : "captions only");
        table.row(1).indicators = table.row(2).indicators = table.row(3).indicators = QStringLiteral("  ");
        std::optional<QString> answer;
        QString asked;
        MarcGridOptions options;
        options.indicatorsRedrawGrid = redraw;
        MarcGridHooks hooks;
        hooks.indicators = [&](const QString& field, const QString& current) {
            asked = field + "|" + current;
            return answer;
        };
        MarcFieldGrid& g = make(options, std::move(hooks));
        changes = 0;
        g.setCurrent(3, 0);
        g.editIndicators();
        EXPECT_EQ(asked, QStringLiteral("200 名200|  "));
        EXPECT_EQ(changes, 0);
        answer = QStringLiteral("1 ");
        g.setCurrent(3, 0);
        g.editIndicators();
        EXPECT_EQ(changes, 1);
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(table.row(r).indicators, "1 ") << r;
        EXPECT_TRUE(g.grid()->item(1, 0)->text().startsWith(QStringLiteral("200[1 ]")))
            << g.grid()->item(1, 0)->text().toStdString();
    }
}

// A pinyin whose look-up fails says so and leaves the cell as it was.
TEST_P(MarcFieldGridTest, PinyinLookUpFailureLeavesTheCell) {
    table.row(2).data = QStringLiteral("旧拼音");
    MarcFieldGrid& g = make();
    db().execute("drop table zzhm");
    g.setCurrent(3, 1);
    g.makePinyin();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith("Make PingYin Error:")) << dialogs.messages().first().toStdString();
    EXPECT_EQ(table.row(2).data, QStringLiteral("旧拼音"));
    EXPECT_EQ(g.grid()->item(2, 2)->text(), QStringLiteral("旧拼音"));
    EXPECT_EQ(changes, 0);
}

FOLIUM_DB_TEST_BACKENDS(MarcFieldGridTest);

}  // namespace
}  // namespace folium::catforms::testing
