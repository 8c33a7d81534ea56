// Records with a record text found in the pool and the catalogue and appended
// to a MARC file; the catalogue list of one class or all in a workbook.

#include "marcbatch/catexport/catalogue_list.h"
#include "marcbatch/catexport/record_append.h"
#include "marcbatch/catexport/record_search.h"

#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/marcfile/tests/marc_samples.h"

#include "cataloguing/marc/field_table.h"
#include "common/db/search/column_width.h"
#include "common/db/search/paged_rows.h"
#include "common/db/testing/test_database.h"
#include "common/text/gbk.h"
#include "common/workbook/testing/sheet_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

using db::testing::DbTest;

QString record(const QString& id, const QString& title) { return gbk::decode(testing::makeRecord(id, title)); }

struct Title {
    const char* kzh;
    const char* sm;
    const char* zzmc;
    const char* flh;
    const char* csm;
    QDate bmrq;
    bool withRecord;
    qlonglong jg;  // cents
};

// Rows of the pool and the catalogue alike; the pool's ids follow the list.
const Title kTitles[] = {
    {"1", "数据结构", "严蔚敏", "TP311.12", "计算机丛书", QDate(2005, 2, 28), true, 2550},
    {"2", "数据库原理", "萨师煊", "TP311.13", "计算机丛书", QDate(2005, 3, 1), true, 3000},
    {"3", "红楼梦", "曹雪芹", "I242.4", "古典名著", QDate(2005, 3, 2), true, 4580},
    {"4", "O'Reilly 数据", "Tim", "T-6", "", QDate(2005, 3, 5), true, 100},
    {"5", "无记录数据", "某人", "TP3", "", QDate(2006, 1, 1), false, 0},
    {"6", "无分类号", "某人", nullptr, "", QDate(2006, 1, 1), true, 990},
};

class CatExportTest : public DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    void SetUp() override {
        DbTest::SetUp();
        // Inserted in reverse into the catalogue: its own order is by control number.
        for (int i = int(std::size(kTitles)) - 1; i >= 0; --i) insert("sm", kTitles[i]);
        for (const Title& t : kTitles) insert("tsm", t);
    }

    void insert(const char* table, const Title& t) {
        db().execute(QStringLiteral("insert into %1 (kzh,sm,zzmc,isbn,cbs,cbn,flh,csm,bmrq,jg,marc) values (?,?,?,?,?,?,?,?,?,?,?)")
                         .arg(QString::fromLatin1(table)),
                     {QString::fromLatin1(t.kzh), QString::fromUtf8(t.sm), QString::fromUtf8(t.zzmc),
                      QStringLiteral("7-111-0000%1-X").arg(QString::fromLatin1(t.kzh)), QStringLiteral("出版社"),
                      QStringLiteral("2005"), t.flh ? QVariant(QString::fromUtf8(t.flh)) : QVariant(),
                      QString::fromUtf8(t.csm), t.bmrq, t.jg,
                      t.withRecord ? QVariant(record(QString::fromLatin1(t.kzh), QString::fromUtf8(t.sm))) : QVariant()});
    }

    // A search's list as the window reads it: the first page, then the rest behind it.
    db::ResultTable paged(const MarcSearch& s) {
        db::PagedRows rows(db());
        rows.setLaterPage(7);
        QObject::connect(&rows, &db::PagedRows::failed, [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        rows.start(MarcKeySearch(db().kind(), s), MarcSearchLimit(s));
        QElapsedTimer t;
        t.start();
        while (!rows.complete() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(rows.complete());
        EXPECT_EQ(rows.count(), rows.rows().rowCount());
        return rows.rows();
    }

    QStringList found(const MarcSearch& s) {
        const db::ResultTable rs = RunMarcSearch(db(), s);
        // The shown columns and the pool's key, never the record text.
        EXPECT_EQ(rs.columns.join(u','), QString::fromLatin1(kMarcListColumns) + (s.pool ? ",id" : ""));
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) out << rs.value(r, 0).toString();
        return out;
    }

    // The record texts of a list's keys, through the batches the export reads.
    static MarcKeys keysOf(const db::ResultTable& list, bool pool) {
        return [&list, pool](int from, int count) {
            QVariantList keys;
            for (int r = from; r < std::min(from + count, list.rowCount()); ++r) keys << list.value(r, MarcRecordKey(pool));
            return keys;
        };
    }

    QTemporaryDir dir;
};

TEST_P(CatExportTest, EachKeyFindsItsRowsOnlyAmongRecordsWithARecordText) {
    using K = MarcSearchKey;
    const struct {
        K key;
        const char* text;
        bool pool;
        const char* kzhs;
    } cases[] = {
        {K::Title, "数据", true, "1,2,4"},  // 5 has no record text
        {K::Title, "数据", false, "1,2,4"},
        {K::Author, "曹", true, "3"},
        {K::Isbn, "0000", false, "1,2,3,4,6"},
        {K::ControlNumber, "3", true, "3"},
        {K::ClassNumber, "tp311", false, "1,2"},  // letters without case, on both databases
        {K::Series, "丛书", true, "1,2"},
        {K::Title, "O'Reilly", true, "4"},  // a quote is just a character
        {K::Title, "数_结", true, "1"},      // _ stands for one character, as typed
        {K::CatalogueDate, "2005-3-1", true, "2,3,4,6"},
        {K::CatalogueDate, "2005/3/2 10:15", false, "3,4,6"},
        {K::All, "", true, "1,2,3,4,6"},
        {K::All, "ignored", false, "1,2,3,4,6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MarcSearch search{c.pool, c.key, QString::fromUtf8(c.text), QStringLiteral("1000")};
        EXPECT_EQ(found(search).join(u','), QString::fromLatin1(c.kzhs));
        // A page at a time, the same rows in the same order.
        EXPECT_EQ(paged(search).rows, RunMarcSearch(db(), search).rows);
    }
}

// A list read a page at a time stops at the count asked for, as the one statement
// does: below, at and past the first page and the matches.
TEST_P(CatExportTest, ACappedListAPageAtATimeStopsWhereTheStatementDoes) {
    {
        db::Transaction tx(db());
        for (int n = 100; n < 220; ++n) {
            const std::string kzh = std::to_string(n), sm = "数据" + kzh;
            const Title t{kzh.c_str(), sm.c_str(), "某人", "TP3", "", QDate(2007, 1, 1), n % 7 != 0, 100};
            insert("sm", t);
            insert("tsm", t);
        }
        tx.commit();
    }
    for (bool pool : {true, false})
        for (const MarcSearchKey key : {MarcSearchKey::Title, MarcSearchKey::CatalogueDate})
            for (const char* count : {"0", "1", "30", "50", "51", "80", "105", "106", "107", "32767"}) {
                const MarcSearch search{pool, key, key == MarcSearchKey::Title ? QStringLiteral("数据") : QStringLiteral("2005-3-1"),
                                        QString::fromLatin1(count)};
                SCOPED_TRACE(std::string(count) + (pool ? " pool" : " catalogue") + (key == MarcSearchKey::Title ? " title" : " date"));
                const db::ResultTable whole = RunMarcSearch(db(), search);
                const db::ResultTable list = paged(search);
                EXPECT_EQ(list.columns, whole.columns);
                EXPECT_EQ(list.rows, whole.rows);
                EXPECT_EQ(list.rowCount(), std::min(std::atoi(count), key == MarcSearchKey::Title ? 106 : 107));
            }
}

TEST_P(CatExportTest, TheMaximumCountIsRoundedHalvesToEvenAndAllDataHasNone) {
    const auto take = [&](const char* count, MarcSearchKey key = MarcSearchKey::Title) {
        return found({true, key, QStringLiteral("数据"), QString::fromLatin1(count)}).size();
    };
    EXPECT_EQ(take("2.5"), 2);
    EXPECT_EQ(take("1.5"), 2);
    EXPECT_EQ(take("1.4"), 1);
    EXPECT_EQ(take("0"), 0);
    EXPECT_EQ(take("1", MarcSearchKey::All), 5);
    EXPECT_EQ(BuildMarcSearch({true, MarcSearchKey::Title, "x", "12.5"}).binds.first(), 12);
    EXPECT_EQ(BuildMarcSearch({true, MarcSearchKey::Title, "x", "13.5"}).binds.first(), 14);
}

TEST_P(CatExportTest, RefusalsBeforeTheDatabaseIsAsked) {
    using K = MarcSearchKey;
    const struct {
        K key;
        const char* text;
        const char* count;
        std::optional<MarcSearchInput> refused;
    } checks[] = {
        {K::Title, "", "1000", MarcSearchInput::Text},
        {K::All, "", "1000", std::nullopt},
        {K::All, "", "many", MarcSearchInput::MaxCount},  // still a number for all data
        {K::Title, "x", "", MarcSearchInput::MaxCount},
        {K::Title, "x", " 12.5 ", std::nullopt},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(std::string(c.text) + "|" + c.count);
        const auto r = CheckMarcSearch({true, c.key, QString::fromUtf8(c.text), QString::fromUtf8(c.count)});
        ASSERT_EQ(r.has_value(), c.refused.has_value());
        if (r) {
            EXPECT_EQ(r->input, *c.refused);
        }
    }
    const struct {
        K key;
        const char* text;
        const char* count;
        const char* reason;
    } errors[] = {
        {K::Title, "x", "32768", "溢出"},
        {K::Title, "x", "-1", "TOP 子句包含无效的值"},
        {K::CatalogueDate, "2005-13-1", "10", "类型不匹配"},
        {K::CatalogueDate, "昨天", "10", "类型不匹配"},
    };
    for (const auto& e : errors) {
        try {
            RunMarcSearch(db(), {true, e.key, QString::fromUtf8(e.text), QString::fromUtf8(e.count)});
            ADD_FAILURE() << e.text << " " << e.count;
        } catch (const SearchError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(e.reason));
        }
    }
}

TEST_P(CatExportTest, RecordsAreAppendedAfterWhatTheFileHoldsAndReadBackAsStored) {
    const QString path = dir.filePath(QStringLiteral("out.iso"));
    const QByteArray before = testing::makeRecord("99", QStringLiteral("原有记录")) + "\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    const db::ResultTable hits = RunMarcSearch(db(), {false, MarcSearchKey::All, {}, QStringLiteral("0")});
    QList<qint64> progress;
    EXPECT_EQ(AppendRecords(path, MarcBatches(db(), false, keysOf(hits, false)), [&](qint64 n) {
                  progress << n;
                  return true;
              }),
              5);
    EXPECT_EQ(progress, (QList<qint64>{1, 2, 3, 4, 5}));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(before));
    const MarcFileContents back = readMarcFile(path);
    EXPECT_TRUE(back.skipped.isEmpty());
    ASSERT_EQ(back.records.size(), 6);
    const db::ResultTable stored = db().select(QStringLiteral("select marc from sm where marc is not null order by kzh"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back.records[i + 1], gbk::encode(stored.rows[i][0].toString())) << i;
        EXPECT_TRUE(bytes.contains(back.records[i + 1] + "\r\n"));
    }
    EXPECT_EQ(marc::MarcGetField(back.records[3], u"200", u"a"), QStringLiteral("红楼梦"));
}

// The texts come in the list's order, whatever order the keys are read in, a batch
// of at most kMarcBatch keys to a statement; a record that lost its text since it
// was listed is left out, and a batch of none such does not end the rest.
TEST_P(CatExportTest, RecordTextsAreReadByKeyInTheListsOrderABatchAtATime) {
    for (bool pool : {true, false}) {
        SCOPED_TRACE(pool);
        const QString table = pool ? QStringLiteral("tsm") : QStringLiteral("sm");
        db().execute(QStringLiteral("update %1 set marc=? where kzh in (?,?)").arg(table),
                     {record(QStringLiteral("x"), QStringLiteral("改")), QStringLiteral("3"), QStringLiteral("2")});
        const db::ResultTable hits = RunMarcSearch(db(), {pool, MarcSearchKey::All, {}, QStringLiteral("0")});
        ASSERT_EQ(hits.rowCount(), 5);
        db::ResultTable list = hits;  // 6, 4, 2, 3, 1: no key order
        list.rows = {hits.rows[4], hits.rows[3], hits.rows[1], hits.rows[2], hits.rows[0]};
        db().execute(QStringLiteral("update %1 set marc=null where kzh=?").arg(table), {QStringLiteral("4")});
        QList<std::pair<int, int>> asked;
        const MarcKeys keys = keysOf(list, pool);
        auto batches = MarcBatches(db(), pool, [&](int from, int count) {  // one key to a batch
            asked << std::pair{from, count};
            return keys(from, 1);
        });
        QStringList titles;
        for (QStringList batch = batches(); !batch.isEmpty(); batch = batches())
            for (const QString& text : batch) titles << marc::MarcGetField(gbk::encode(text), u"200", u"a");
        EXPECT_EQ(titles.join(u'|'), QStringLiteral("无分类号|改|改|数据结构"));
        EXPECT_EQ(asked.first(), (std::pair{0, kMarcBatch}));
        EXPECT_EQ(asked.size(), 6);  // each key once, then the end
        db().execute(QStringLiteral("update %1 set marc=? where kzh=?").arg(table),
                     {record(QStringLiteral("4"), QStringLiteral("O'Reilly 数据")), QStringLiteral("4")});
    }

    // More keys than a statement takes: each read once, in order.
    QVariantList many;
    for (int i = 0; i < 2 * kMarcBatch + 5; ++i) many << QString::number(i % 7);
    const QHash<QString, QString> texts = MarcTexts(db(), false, many);
    EXPECT_EQ(texts.size(), 5);  // 1, 2, 3, 4, 6 carry one; 5 none; 0 is no record
    EXPECT_TRUE(texts.value(QStringLiteral("6")).contains(QStringLiteral("无分类号")));

    // A list whose only records lost their texts writes none and ends.
    const QString path = dir.filePath(QStringLiteral("none.iso"));
    const db::ResultTable hits = RunMarcSearch(db(), {false, MarcSearchKey::Title, QStringLiteral("数据"), "10"});
    db().execute(QStringLiteral("update sm set marc=null"));
    EXPECT_EQ(AppendRecords(path, MarcBatches(db(), false, keysOf(hits, false))), 0);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_P(CatExportTest, StoppingAfterRecordNWritesN) {
    const QString path = dir.filePath(QStringLiteral("stop.iso"));
    const db::ResultTable hits = RunMarcSearch(db(), {true, MarcSearchKey::All, {}, QStringLiteral("0")});
    EXPECT_EQ(AppendRecords(path, MarcBatches(db(), true, keysOf(hits, true)), [](qint64 n) { return n < 2; }), 2);
    EXPECT_EQ(readMarcFile(path).records.size(), 2);

    // A folder that cannot be written: the reason, and nothing pretended.
    EXPECT_THROW(AppendRecords(dir.filePath(QStringLiteral("missing/x.iso")), MarcBatches(db(), true, keysOf(hits, true))),
                 std::runtime_error);
    // A source that fails leaves the file as it was.
    const auto failing = [n = 0]() mutable -> QStringList {
        if (n++ == 0) return {QStringLiteral("a"), QStringLiteral("b")};
        throw std::runtime_error("gone");
    };
    EXPECT_THROW(AppendRecords(path, failing), std::runtime_error);
    EXPECT_EQ(readMarcFile(path).records.size(), 2);
}

// "全部数据" read a page at a time holds the rows of the one statement, in its order.
TEST_P(CatExportTest, AllDataAPageAtATimeHoldsTheSameRowsInTheSameOrder) {
    for (bool pool : {true, false}) {
        const db::ResultTable whole = RunMarcSearch(db(), {pool, MarcSearchKey::All, {}, QStringLiteral("0")});
        const db::KeyOrderSearch s = AllMarcRecords(pool);
        db::ResultTable paged = db::keyOrderPage(db(), s, {}, 2);
        while (paged.rowCount() < whole.rowCount()) {
            const db::ResultTable next = db::keyOrderPage(db(), s, paged.rows.last().value(paged.columnIndex(s.key)), 2);
            ASSERT_GT(next.rowCount(), 0);
            paged.rows << next.rows;
        }
        EXPECT_EQ(paged.columns, whole.columns);
        EXPECT_EQ(paged.rows, whole.rows) << pool;
        EXPECT_EQ(db::keyOrderCount(db(), s), 5);
    }
}

TEST_P(CatExportTest, CatalogueListByClassAndItsWorkbook) {
    EXPECT_EQ(CatalogueClassList(db()).mid(0, 4), (QStringList{"所有类别", "A", "B", "C"}));
    EXPECT_EQ(CatalogueClassList(db()).size(), 23);
    db().execute(QStringLiteral("update para set flh1=null"));
    EXPECT_EQ(CatalogueClassList(db()), QStringList{"所有类别"});

    const auto titles = [&](bool pool, const char* shown) {
        db::Recordset rs = OpenCatalogueList(db(), pool, QString::fromUtf8(shown));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) out << rs.valueAt(r, 0).toString();
        return out.join(u'|');
    };
    EXPECT_EQ(CatalogueClassPattern(QStringLiteral("T")), QStringLiteral("T%"));
    EXPECT_EQ(CatalogueClassPattern(QStringLiteral("TP")), QStringLiteral("TP%"));
    EXPECT_EQ(CatalogueClassPattern(QStringLiteral("所有类别")), QStringLiteral("%"));
    EXPECT_EQ(titles(true, "T"), QStringLiteral("数据结构|数据库原理|O'Reilly 数据|无记录数据"));
    EXPECT_EQ(titles(false, "TP"), QStringLiteral("数据结构|数据库原理|无记录数据"));
    // Every row with a class number, none without.
    EXPECT_EQ(titles(false, "所有类别"), QStringLiteral("数据结构|数据库原理|红楼梦|O'Reilly 数据|无记录数据"));
    EXPECT_EQ(titles(true, "Z"), QString());

    const QDate today(2026, 3, 10);
    EXPECT_EQ(CatalogueInfoLine(today, QStringLiteral("所有类别")),
              QStringLiteral("导出日期：2026-3-10      图书类别：所有类别"));
    EXPECT_EQ(ProposedCatalogueFileName(QStringLiteral("市/图:书馆 "), today), QStringLiteral("市图书馆图书目录2026310"));

    const QString file = dir.filePath(QStringLiteral("目录.xlsx"));
    db::Recordset rows = OpenCatalogueList(db(), false, QStringLiteral("TP"));
    const Outcome<bool> done = ExportCatalogueList(QStringLiteral("测试图书馆"), rows, file,
                                                   CatalogueInfoLine(today, QStringLiteral("TP")));
    EXPECT_TRUE(done.value) << done.message().toStdString();
    const workbook::testing::SheetCells cells = workbook::testing::readFirstSheet(file);
    EXPECT_EQ(cells.value("A1").text, QStringLiteral("测试图书馆图书目录"));
    EXPECT_EQ(cells.value("A3").text, QStringLiteral("导出日期：2026-3-10      图书类别：TP"));
    QStringList headings, first;
    for (const char* c : {"A", "B", "C", "D", "E", "F", "G"}) {
        headings << cells.value(QString::fromLatin1(c) + "4").text;
        first << cells.value(QString::fromLatin1(c) + "5").text;
    }
    EXPECT_EQ(headings, CatalogueHeadings());
    EXPECT_EQ(first, (QStringList{"数据结构", "严蔚敏", "7-111-00001-X", "出版社", "2005", "TP311.12", "25.5"}));
    EXPECT_EQ(cells.value("G5").format, QStringLiteral("0.00"));
    EXPECT_EQ(cells.value("A7").text, QStringLiteral("无记录数据"));
    EXPECT_EQ(cells.value("G7").text, QStringLiteral("0"));
    EXPECT_FALSE(cells.contains("A8"));
}

// A text longer than the column it is looked for in finds nothing without a row
// read; like's % counts for no character and _ for half of one (an İ lowers to
// two), so a long text of wildcards still searches. The class list alike.
TEST_P(CatExportTest, ATextLongerThanItsColumnFindsNothingAtOnce) {
    using K = MarcSearchKey;
    const struct {
        K key;
        QString text;
        bool searched;  // false: no statement reads a row
        const char* kzhs;
    } cases[] = {
        {K::Isbn, QString(50, u'_'), true, ""},  // isbn holds 50: asked, though none is that long
        {K::Isbn, QString(51, u'_'), true, ""},   // two _ may stand for one İ, which lowers to two
        {K::Isbn, QString(101, u'_'), false, ""},
        {K::ControlNumber, QString(21, u'1'), false, ""},  // kzh holds 20
        {K::Title, QString(501, u'数'), false, ""},
        {K::Title, QString(600, u'%') + QStringLiteral("数据"), true, "1,2,4"},
    };
    for (const auto& c : cases)
        for (bool pool : {true, false}) {
            SCOPED_TRACE(c.text.size());
            const MarcSearch search{pool, c.key, c.text, QStringLiteral("1000")};
            EXPECT_EQ(BuildMarcSearch(search).sql.contains(db::noRowCondition()), !c.searched);
            EXPECT_EQ(found(search).join(u','), QString::fromLatin1(c.kzhs));
            EXPECT_EQ(MarcKeySearch(db().kind(), search).indexed.sql == db::noRowCondition(), !c.searched);
            EXPECT_EQ(paged(search).rowCount(), std::string(c.kzhs).empty() ? 0 : 3);
        }
    EXPECT_EQ(MarcSearchColumn(false, K::Series).table, QStringLiteral("sm"));
    EXPECT_EQ(MarcSearchColumn(true, K::CatalogueDate).column, QString());

    for (bool pool : {true, false}) {
        EXPECT_EQ(OpenCatalogueList(db(), pool, QStringLiteral("TP311.12") + QString(42, u'x')).recordCount(), 0);
        EXPECT_EQ(OpenCatalogueList(db(), pool, QStringLiteral("TP311.12") + QString(60, u'%')).recordCount(), 1);
    }
}

FOLIUM_DB_TEST_BACKENDS(CatExportTest);

}  // namespace
}  // namespace folium::marcbatch
