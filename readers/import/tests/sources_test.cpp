// The import sources: workbooks, dBase/FoxPro tables, Access databases.

#include "readers/import/access_source.h"
#include "readers/import/dbf_source.h"
#include "readers/import/excel_source.h"
#include "fixtures.h"
#include "readers/import/open_source.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace folium::import;
using folium::import::testing::fixture;

namespace {

// Finds the field's position in t.fields and takes that position from the row.
QVariant cell(const SourceTable& t, int row, const QString& field) {
    return t.rows.at(row).at(t.fields.indexOf(field));
}

}  // namespace

// Each sheet is listed with a trailing $, and read() takes that name. The bare sheet name is
// refused.
TEST(ExcelSource, ListsSheetsWithDollarAndReadsRowOneAsFieldNames) {
    auto src = openSource(SourceKind::Excel, fixture("readers.xls"), {"u", "p"});
    EXPECT_EQ(src->tables(), (QStringList{"读者$", "Sheet2$"}));
    const SourceTable t = src->read("读者$");
    EXPECT_EQ(t.fields, (QStringList{"借书证号", "姓名", "性别"}));
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(cell(t, 0, "姓名").toString(), "张三");
    // A card typed as a number comes back as the double 2.0. The conversion test shows it stored
    // as "2".
    EXPECT_EQ(cell(t, 1, "借书证号").toDouble(), 2.0);
    // An empty cell is a null QVariant.
    EXPECT_TRUE(cell(t, 1, "性别").isNull());
    EXPECT_THROW(src->read("读者"), ImportError);
}

TEST(ExcelSource, ReadsNumbersAndDates) {
    auto src = openSource(SourceKind::Excel, fixture("books.xls"), {});
    const SourceTable t = src->read("书目$");
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_DOUBLE_EQ(cell(t, 0, "单价").toDouble(), 36.5);
    // Column 5 holds a date cell, returned as a QDate.
    EXPECT_EQ(t.rows[2].at(5).toDate(), QDate(2001, 2, 3));
}

TEST(DbfSource, ReadsEveryFoxProFieldTypeWithGbkTextAndMemo) {
    auto src = openSource(SourceKind::FoxPro, fixture("duzhe.dbf"), {});
    EXPECT_EQ(src->tables(), QStringList{"duzhe"});
    const SourceTable t = src->read("duzhe");
    EXPECT_EQ(t.fields, (QStringList{"DZZH", "DZXM", "QK", "N", "CSRQ", "YX", "BZ", "CS", "B", "SJ", "F"}));
    ASSERT_EQ(t.rows.size(), 2) << "the deleted record is left out";
    EXPECT_EQ(cell(t, 0, "DZZH").toString(), "0101");
    EXPECT_EQ(cell(t, 0, "DZXM").toString(), "王小明");
    // Numeric fields come back as text with the file's digits, trailing zeros kept, so later
    // conversion rounds from those digits.
    EXPECT_EQ(cell(t, 0, "QK").toString(), "12.5000");
    EXPECT_EQ(cell(t, 0, "N").toString(), "3.25");
    EXPECT_EQ(cell(t, 0, "CSRQ").toDate(), QDate(1990, 1, 2));
    EXPECT_EQ(cell(t, 0, "YX").toBool(), true);
    EXPECT_EQ(cell(t, 0, "BZ").toString(), "北京市海淀区");
    EXPECT_EQ(cell(t, 0, "CS").toLongLong(), 42);
    EXPECT_DOUBLE_EQ(cell(t, 0, "B").toDouble(), 1.5);
    EXPECT_EQ(cell(t, 0, "SJ").toDateTime(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(cell(t, 0, "F").toString(), "2.125");
    // Every field of the second record but the card and name reads as null.
    for (const char* f : {"QK", "N", "CSRQ", "YX", "BZ", "CS", "B", "SJ", "F"})
        EXPECT_TRUE(cell(t, 1, f).isNull()) << f;
    EXPECT_EQ(cell(t, 1, "DZXM").toString(), "赵六");
}

TEST(DbfSource, ReadsDBaseTablesWithDbtMemo) {
    const SourceTable t = readDbfFile(fixture("old.dbf"), "old");
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(cell(t, 0, "XM").toString(), "刘备");
    // The memo from the .dbt file is read whole, here 300 characters.
    EXPECT_EQ(cell(t, 0, "BZ").toString(), QString("长备注").repeated(100));
    EXPECT_EQ(cell(t, 0, "SL").toLongLong(), 7);
    EXPECT_EQ(cell(t, 0, "RQ").toDate(), QDate(2000, 12, 31));
    EXPECT_TRUE(cell(t, 1, "SL").isNull());
    EXPECT_TRUE(cell(t, 1, "RQ").isNull());
}

TEST(DbfSource, ReadsFoxPro2AndClipperTables) {
    const SourceTable fox = readDbfFile(fixture("fox2.dbf"), "fox2");
    ASSERT_EQ(fox.rows.size(), 1);
    EXPECT_EQ(cell(fox, 0, "XM").toString(), "诸葛亮");
    EXPECT_EQ(cell(fox, 0, "BZ").toString(), QString("出师表").repeated(50));
    EXPECT_EQ(cell(fox, 0, "SL").toString(), "7.5");
    EXPECT_EQ(cell(fox, 0, "F").toString(), "1.25");
    // A logical false is false and not null.
    EXPECT_EQ(cell(fox, 0, "L").toBool(), false);
    EXPECT_FALSE(cell(fox, 0, "L").isNull());

    const SourceTable clp = readDbfFile(fixture("long.dbf"), "long");
    ASSERT_EQ(clp.rows.size(), 1);
    EXPECT_EQ(cell(clp, 0, "XM").toString(), QString("长").repeated(140));
    EXPECT_EQ(cell(clp, 0, "N").toLongLong(), 5);
}

// A file that is not what its type says is refused with a message naming it.
TEST(Sources, FilesThatAreNotWhatTheirTypeSaysAreRefused) {
    struct Case {
        SourceKind kind;
        const char* file;
        const char* says;
    };
    // Each file is opened as a kind it is not, plus one missing path. The refusal must name the
    // problem and the full path.
    const Case cases[] = {
        {SourceKind::FoxPro, "fake.dbf", "不是有效的FoxPro/dBase数据表"},
        {SourceKind::FoxPro, "readers.xls", "不是有效的FoxPro/dBase数据表"},
        {SourceKind::Excel, "fake.xls", "不是有效的MS Excel文件"},
        {SourceKind::Excel, "duzhe.dbf", "不是有效的MS Excel文件"},
        {SourceKind::Access, "fake.mdb", "不是有效的MS Access数据文件"},
        {SourceKind::Access, "readers.xls", "不是有效的MS Access数据文件"},
        {SourceKind::Excel, "missing.xls", "不存在"},
    };
    for (const Case& c : cases) {
        try {
            auto src = openSource(c.kind, fixture(c.file), {});
            // value(0) gives an empty name when no table is listed, so read() still runs and must
            // refuse.
            src->read(src->tables().value(0));
            ADD_FAILURE() << c.file << " was read";
        } catch (const ImportError& e) {
            EXPECT_TRUE(e.message().contains(c.says)) << c.file << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(fixture(c.file))) << c.file;
        }
    }
}

// mdbtools' own words on a file it cannot read go into the refusal, not onto the
// terminal the program was started from.
TEST(AccessSource, MdbtoolsWordsGoIntoTheRefusalNotTheTerminal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray page(4096, '\0');
    page[0x14] = 0x7f;  // a Jet version mdbtools does not know
    const QString path = dir.filePath(QStringLiteral("unknown.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page);
    file.close();

    // stderr is pointed at a temporary file while the reader is built, so anything mdbtools prints
    // lands there.
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    // Flush first, so output buffered before the call is not counted in the file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(terminal), STDERR_FILENO);
    QString message;
    try {
        // The constructor opens the file, so the refusal is thrown there.
        MdbToolsReader reader(path, {});
    } catch (const ImportError& e) {
        message = e.message();
    }
    // Flush again before restoring the saved descriptor, so the call's output is in the file when
    // it is measured.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // A length of zero means nothing reached stderr.
    std::fseek(terminal, 0, SEEK_END);
    EXPECT_EQ(std::ftell(terminal), 0) << "mdbtools wrote on the terminal";
    std::fclose(terminal);
    EXPECT_TRUE(message.contains(QStringLiteral("不是有效的MS Access数据文件"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Unknown Jet version"))) << message.toStdString();
}

// The refusal comes from read(), before any row is returned.
TEST(DbfSource, CutRecordsAreRefusedBeforeAnyRowIsRead) {
    auto src = openSource(SourceKind::FoxPro, fixture("cut.dbf"), {});
    try {
        src->read("cut");
        ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
        EXPECT_TRUE(e.message().contains("记录不完整")) << e.message().toStdString();
    }
}

namespace {

// Stands in for an Access file: its catalogue holds system tables beside the user's.
class FakeMdb final : public MdbReader {
public:
    // Names passed to readTable, in call order, so tests see which tables were really read.
    QStringList reads;
    QList<MdbTableEntry> catalogue() override {
        // Pairs of table name and system flag, system and user tables mixed.
        return {{"MSysObjects", true}, {"读者", false}, {"MSysACEs", true}, {"Books", false}};
    }
    SourceTable readTable(const QString& name) override {
        reads << name;
        return SourceTable{name, {"dzzh", "dzxm"}, {{QVariant("0001"), QVariant("张三")}}};
    }
};

}  // namespace

TEST(AccessSource, OffersUserTablesOnlyAndReadsThroughTheReader) {
    auto fake = std::make_unique<FakeMdb>();
    FakeMdb* seen = fake.get();
    AccessSource src(std::move(fake));
    // System tables are dropped, and the rest keep the catalogue's order.
    EXPECT_EQ(src.tables(), (QStringList{"读者", "Books"}));
    // A system table is refused before it reaches readTable, as the reads check below confirms.
    EXPECT_THROW(src.read("MSysObjects"), ImportError);
    const SourceTable t = src.read("读者");
    EXPECT_EQ(t.rows.at(0).at(1).toString(), "张三");
    EXPECT_EQ(seen->reads, QStringList{"读者"});
}
