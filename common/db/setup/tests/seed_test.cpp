// The rows of a new database, read back with the shapes the programs use.

#include "common/db/setup/seed/seed.h"
#include "common/db/testing/test_database.h"

#include <QSet>
#include <QSqlRecord>

using folium::db::DbError;
using folium::db::ResultTable;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;

namespace {

class SeedTest : public DbTest {
protected:
    Schema schema() const override { return Schema::Seeded; }

    // A parameter list as the programs read it: the column in row order, empty
    // cells skipped; *gapFree tells whether the items fill rows 1..n.
    QStringList paraList(const QString& column, bool* gapFree = nullptr) {
        const ResultTable t = db().select(QStringLiteral("select %1 from para order by id").arg(column));
        QStringList items;
        bool seenEmpty = false;
        bool gaps = false;
        for (const QVariantList& row : t.rows) {
            if (row.at(0).isNull() || row.at(0).toString().isEmpty()) {
                seenEmpty = true;
                continue;
            }
            if (seenEmpty) gaps = true;
            items << row.at(0).toString();
        }
        if (gapFree) *gapFree = !gaps;
        return items;
    }
};

TEST_P(SeedTest, NumberLengthsStandInRowsOneAndTwo) {
    EXPECT_EQ(db().scalar("select hmcd from para where id=1 ").toInt(), 7);
    EXPECT_EQ(db().scalar("select hmcd from para where id=2 ").toInt(), 7);
    // The report centre reads both with one query and needs exactly these two rows.
    EXPECT_EQ(db().select("select hmcd from para where id <=2").rowCount(), 2);
}

TEST_P(SeedTest, CopyStatusesReadBackInListOrder) {
    bool gapFree = false;
    EXPECT_EQ(paraList("gczt", &gapFree),
              QStringList({"馆藏", "借出", "损坏", "丢失", "不外借", "预借"}));
    EXPECT_TRUE(gapFree);
}

TEST_P(SeedTest, ListsTheProgramsStartWithAreFilledFromRowOne) {
    for (const char* column : {"gcdz", "dzlx", "dzdw", "kb", "wxlx", "yz", "bb"}) {
        SCOPED_TRACE(column);
        bool gapFree = false;
        EXPECT_FALSE(paraList(column, &gapFree).isEmpty());
        EXPECT_TRUE(gapFree);
    }
    // List editors that add no rows can hold as many items as there are rows;
    // class-number maintenance needs 22 of them.
    EXPECT_GE(db().scalar("select count(*) from para").toInt(), 22);
}

TEST_P(SeedTest, ReaderTypeHasLendingRulesTheDesksAccept) {
    const QString type = paraList("dzlx").value(0);
    ASSERT_FALSE(type.isEmpty());
    // The desk refuses a type whose quota, loan days or renewals are Null, or a
    // quota or loan period below 1.
    const ResultTable rules = db().select("select zdjs,jrrq,xjcs from para where dzlx=?", {type});
    ASSERT_EQ(rules.rowCount(), 1);
    EXPECT_GE(rules.value(0, "zdjs").toInt(), 1);
    EXPECT_GE(rules.value(0, "jrrq").toInt(), 1);
    EXPECT_FALSE(rules.value(0, "xjcs").isNull());
    const ResultTable fines = db().select("select pl,pl1,pl2 from para where dzlx=?", {type});
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(fines.value(0, c).isNull());
    EXPECT_EQ(fines.row(0).money("pl2"), folium::Money::fromCents(10));
    // Reservations are allowed for the type, loans without the card are not.
    EXPECT_EQ(db().select("select dzlx from para where ws=1 and dzlx is not null").rowCount(), 1);
    EXPECT_EQ(db().select("select dzlx from para where wz=1 and dzlx is not null").rowCount(), 0);
}

TEST_P(SeedTest, ClassPatternsCoverTheTwentyTwoMainClassesInRowOrder) {
    bool gapFree = false;
    const QStringList inRowOrder = paraList("flh1", &gapFree);
    EXPECT_TRUE(gapFree);
    QString letters;
    for (const QString& p : inRowOrder) {
        EXPECT_EQ(p.size(), 2);
        EXPECT_TRUE(p.endsWith('%'));
        letters += p.left(1);
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKNOPQRSTUVXZ");
    EXPECT_EQ(db().select("select flh1 from para where flh1 is not null order by flh1").rowCount(), 22);
}

// The mandatory-field rule of the record check: tags, then the codes of the
// tag before them.
const char* const kMandatoryRule = "001;100;101;200;af;801;abc";

TEST_P(SeedTest, DefaultTemplateHoldsNoNullAndCoversTheMandatoryRule) {
    const ResultTable fields = db().select("select fno,fms,fbl,fbb from mrc where fmr=1 order by fno");
    ASSERT_GT(fields.rowCount(), 0);
    QSet<QString> templateRows;  // "200" and "200$a"
    for (int f = 0; f < fields.rowCount(); ++f) {
        const QString tag = fields.value(f, "fno").toString();
        SCOPED_TRACE(tag.toStdString());
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(fields.value(f, c).isNull());
        templateRows << tag;
        const ResultTable subs =
            db().select("select sno,sms,sbl,sbb from mrcsub where fno=? and smr=1 order by sno", {tag});
        for (int s = 0; s < subs.rowCount(); ++s) {
            for (int c = 0; c < 4; ++c) EXPECT_FALSE(subs.value(s, c).isNull());
            templateRows << tag + "$" + subs.value(s, "sno").toString();
        }
    }
    QString tag;
    for (const QString& element : QString(kMandatoryRule).split(';')) {
        bool isTag = false;
        element.toInt(&isTag);
        if (isTag) {
            tag = element;
            EXPECT_TRUE(templateRows.contains(tag)) << tag.toStdString();
            continue;
        }
        for (QChar code : element)
            EXPECT_TRUE(templateRows.contains(tag + "$" + code)) << (tag + "$" + code).toStdString();
    }
}

TEST_P(SeedTest, MandatoryFlagsFollowTheRecordCheck) {
    QStringList mandatoryFields;
    for (const QVariantList& row : db().select("select fno from mrc where fbb=1 order by fno").rows)
        mandatoryFields << row.at(0).toString();
    EXPECT_EQ(mandatoryFields, QStringList({"001", "100", "101", "200", "801"}));

    QStringList mandatorySubfields;
    for (const QVariantList& row : db().select("select fno,sno from mrcsub where sbb=1 order by fno,sno").rows)
        mandatorySubfields << row.at(0).toString() + "$" + row.at(1).toString();
    EXPECT_EQ(mandatorySubfields, QStringList({"101$a", "200$a", "200$f", "690$a", "801$a", "801$b", "801$c"}));
}

// A new library catalogues its first book on the worksheet as it comes: the
// ISBN and the price have their rows, and every required row is one the
// cataloguer fills (title, author, language, class number) or the record check
// fills itself (801), so no save stops to ask about an empty required value.
TEST_P(SeedTest, TheWorksheetHoldsWhatTheFirstBookNeeds) {
    QStringList worksheet, required;
    for (const QVariantList& row :
         db().select("select a.fno,b.sno,b.sbb from mrc a,mrcsub b where b.fno=a.fno and a.fmr=1 and b.smr=1 "
                     "order by a.fno,b.sno")
             .rows) {
        const QString name = row.at(0).toString() + "$" + row.at(1).toString();
        worksheet << name;
        if (row.at(2).toInt() == 1) required << name;
    }
    EXPECT_TRUE(worksheet.contains("010$a"));
    EXPECT_TRUE(worksheet.contains("010$d"));
    EXPECT_EQ(required, QStringList({"101$a", "200$a", "200$f", "690$a", "801$a", "801$b", "801$c"}));
}

TEST_P(SeedTest, EveryFieldTheEditorsNameIsDefinedOnce) {
    const QList<QPair<QString, QString>> defined = {
        {"001", ""},     {"005", ""},        {"010", "abdz"},        {"011", ""},     {"100", "a"},
        {"101", "ac"},   {"102", "ab"},      {"105", "a"},           {"106", "a"},    {"200", "abcdefghivz"},
        {"205", "ab"},   {"210", "acdegh"},  {"215", "acde"},        {"225", "aefhivx"},
        {"300", "a"},    {"330", "a"},       {"410", ""},            {"500", ""},     {"510", ""},
        {"517", ""},     {"606", "axyz"},    {"690", "av"},          {"701", "a4"},   {"702", ""},
        {"711", ""},     {"801", "abc"},     {"905", "abdef"},
    };
    for (const auto& [tag, codes] : defined) {
        SCOPED_TRACE(tag.toStdString());
        EXPECT_EQ(db().scalar("select count(*) from mrc where fno=?", {tag}).toInt(), 1);
        const QVariant name = db().scalar("select fms from mrc where fno=?", {tag});
        EXPECT_FALSE(name.toString().isEmpty());
        for (QChar code : codes)
            EXPECT_EQ(db().scalar("select count(*) from mrcsub where fno=? and sno=?", {tag, QString(code)}).toInt(), 1)
                << QString(code).toStdString();
    }
    // No subfield is defined twice.
    EXPECT_EQ(db().select("select fno,sno from mrcsub group by fno,sno having count(*)>1").rowCount(), 0);
}

TEST_P(SeedTest, ValueListsEndEachItemWithAnAmpersand) {
    const ResultTable lists = db().select(
        "select fbl from mrc where fbl<>'' union all select sbl from mrcsub where sbl<>''");
    ASSERT_GT(lists.rowCount(), 0);
    for (const QVariantList& row : lists.rows) {
        const QString list = row.at(0).toString();
        SCOPED_TRACE(list.toStdString());
        EXPECT_TRUE(list.endsWith('&'));
        EXPECT_FALSE(list.contains("&&"));
        EXPECT_FALSE(list.startsWith('&'));
    }
    const QString languages = db().scalar("select sbl from mrcsub where fno='101' and sno='a'").toString();
    EXPECT_TRUE(languages.startsWith("chi=中文&eng=英文&"));
}

TEST_P(SeedTest, ScheduleHasTheTwentyTwoMainClasses) {
    const ResultTable main = db().select("select distinct jb,jbsm from fzfl where jbsm is not null order by jb");
    ASSERT_EQ(main.rowCount(), 22);
    EXPECT_EQ(main.value(0, "jb").toString(), "A");
    EXPECT_EQ(main.value(0, "jbsm").toString(), "马克思主义、列宁主义、毛泽东思想、邓小平理论");
    EXPECT_EQ(main.value(21, "jb").toString(), "Z");
    EXPECT_EQ(main.value(21, "jbsm").toString(), "综合性图书");
    // Subject words by class number, as the editor looks them up per level.
    EXPECT_EQ(db().scalar("select top 1 jbsm from fzfl where jb like ? order by id", {"T"}).toString(), "工业技术");
    EXPECT_EQ(db().scalar("select top 1 ejsm from fzfl where ej like ? order by id", {"TP"}).toString(),
              "自动化技术、计算机技术");
    // The browser opens on main class A and its second-level class A1.
    EXPECT_GT(db().select("select distinct ej,ejsm,jb from fzfl where ejsm is not null and jb='A' order by ej")
                  .rowCount(),
              0);
}

TEST_P(SeedTest, AuxiliaryTableOpensOnCategoryZero) {
    const ResultTable categories =
        db().select("select distinct lb,lbsm from zlffb where lbsm is not null order by lb");
    ASSERT_GT(categories.rowCount(), 0);
    EXPECT_EQ(categories.value(0, "lb").toString(), "-0");
    const ResultTable numbers =
        db().select("select distinct mx,mxsm,lb from zlffb where mxsm is not null and lb=? order by mx", {"-6"});
    ASSERT_GT(numbers.rowCount(), 0);
    EXPECT_EQ(numbers.value(0, "mx").toString(), "-61");
}

TEST_P(SeedTest, NoOperatorIsSeeded) {
    EXPECT_EQ(db().scalar("select count(*) from [user]").toInt(), 0);
}

FOLIUM_DB_TEST_BACKENDS(SeedTest);

// Seeding a parameter table whose rows are not numbered from 1 would leave the
// number lengths where no program looks for them: it is refused.
class SeedIntoUsedTablesTest : public DbTest {};

TEST_P(SeedIntoUsedTablesTest, ParameterRowsNotNumberedFromOneAreRefused) {
    db().execute("insert into para (gczt) values (?)", {"x"});
    db().execute("delete from para");
    EXPECT_THROW(folium::db::seedDatabase(db()), DbError);
}

FOLIUM_DB_TEST_BACKENDS(SeedIntoUsedTablesTest);

}  // namespace
