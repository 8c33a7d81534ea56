/*
 * Fills a library database with a repeatable synthetic load of a given Size: parameters,
 * operators, titles with CNMARC records, copies, readers, current loans, history, fines,
 * reservations and log rows. Each table is streamed through BulkInsert. Every value is derived
 * from the row number through pick and spread, so the same Size and day give the same rows.
 * loanStride ties copy status, loan rows and reservations together so they agree. On SQLite the
 * indexes are dropped before the load and made again after it. The loan triggers are dropped for
 * the load and then remade, the day summary is recounted and planner statistics are refreshed.
 */
#include "generator.h"

#include "common/db/database.h"
#include "common/db/rows/loan_day_summary.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/money/money.h"
#include "common/text/gbk.h"

#include <QDateTime>
#include <QSqlQuery>

namespace folium::bigdb {

namespace {

// Two-character words; a title is three of them and a volume, so that title
// pieces repeat across many titles as in a real catalogue.
const QString kWords = QStringLiteral("图书自动系统研究计算程序设计数据管理历史文学中国现代理论方法教育经济社会"
                                      "哲学原理基础应用工程技术语言艺术");
// Surnames are taken one character each by personName, and kGiven supplies one or two given-name
// characters.
const QString kSurnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈");
const QString kGiven = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华建国志红文");
// Each generated class number starts with one letter of this list.
const QString kClassLetters = QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ");
const QStringList kPublishers = {QStringLiteral("人民出版社"), QStringLiteral("科学出版社"),
                                 QStringLiteral("高等教育出版社"), QStringLiteral("中华书局"),
                                 QStringLiteral("商务印书馆"), QStringLiteral("清华大学出版社")};
// Fine kinds; generateLibrary picks the first for about eight fines in ten.
const QStringList kFineKinds = {QStringLiteral("图书超期"), QStringLiteral("图书损坏"), QStringLiteral("图书丢失")};

// Splits chars into pieces of width characters and returns piece n mod their count. Characters
// left over that cannot fill a whole piece are never picked.
QString pick(const QString& chars, qint64 n, int width) {
    const int count = int(chars.size()) / width;
    return chars.mid(int(n % count) * width, width);
}

// The first word changes with every n, the second every 19 titles and the third every 361; the
// volume runs 1 to 97. For n=1 this gives the second word, then the first twice, then 第2册.
QString titleOf(int n) {
    return pick(kWords, n, 2) + pick(kWords, n / 19, 2) + pick(kWords, n / 361, 2) +
           QStringLiteral("第%1册").arg(n % 97 + 1);
}

// The surname follows n and the given character n/47. A second given character is added unless
// (n/7) mod 3 is 0, so n 0 to 6 get a one-character given name.
QString personName(qint64 n) {
    return pick(kSurnames, n, 1) + pick(kGiven, n / 47, 1) + ((n / 7) % 3 ? pick(kGiven, n / 31, 1) : QString());
}

// Control numbers as the cataloguing save writes them: plain decimal numbers.
QString kzhOf(int n) { return QString::number(n); }

// A CNMARC record of the title in ISO 2709 (lengths counted in GBK bytes).
QString marcOf(int n, const QString& title, const QString& author, const QString& isbn, const QString& publisher,
               const QString& year, const QString& cls) {
    // Subfield delimiter and field terminator; the whole record ends with 0x1D.
    const QChar sf(0x1F), ft(0x1E);
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("001"), kzhOf(n) + ft},
        {QStringLiteral("010"), QStringLiteral("  ") + sf + 'a' + isbn + sf + QStringLiteral("dCNY25.00") + ft},
        {QStringLiteral("101"), QStringLiteral("0 ") + sf + QStringLiteral("achi") + ft},
        {QStringLiteral("200"), QStringLiteral("1 ") + sf + 'a' + title + sf + 'f' + author + QStringLiteral("著") + ft},
        {QStringLiteral("210"), QStringLiteral("  ") + sf + QStringLiteral("a北京") + sf + 'c' + publisher + sf + 'd' +
                                    year + ft},
        {QStringLiteral("690"), QStringLiteral("  ") + sf + 'a' + cls + sf + QStringLiteral("v4") + ft},
    };
    // Each directory entry is the tag, the field length in 4 digits and its start offset in 5.
    // Both count GBK bytes of the text with its terminator, and the first field starts at 0.
    QByteArray directory, data;
    for (const auto& [tag, text] : fields) {
        const QByteArray bytes = gbk::encode(text);
        directory += tag.toLatin1() + QByteArray::number(bytes.size()).rightJustified(4, '0') +
                     QByteArray::number(data.size()).rightJustified(5, '0');
        data += bytes;
    }
    directory += char(0x1E);
    // The base address is the 24-byte leader plus the directory with its terminator: six fields
    // give 6×12+1 = 73, so a base of 97. The record length adds the data and the final 0x1D.
    const int base = 24 + int(directory.size());
    const int length = base + int(data.size()) + 1;
    const QByteArray leader = QByteArray::number(length).rightJustified(5, '0') + "nam0 22" +
                              QByteArray::number(base).rightJustified(5, '0') + "   450 ";
    // Decoded back to a QString, so the counts hold only once the text is encoded as GBK again.
    return gbk::decode(leader + directory + data + char(0x1D));
}

// Inserts rows `rowsPerStatement` at a time through one prepared statement, and
// commits every `rowsPerTransaction` rows.
class BulkInsert {
public:
    // Prepares the full-size statement once and opens the transaction that the rows go into.
    BulkInsert(db::Database& db, const QString& table, const QStringList& columns)
        : m_db(db), m_table(table), m_columns(columns) {
        // PostgreSQL takes up to 65535 values a statement, SQLite 32766.
        m_perStatement = qMax(1, qMin(500, 30000 / int(columns.size())));
        m_full = m_db.prepare(statement(m_perStatement));
        m_db.begin();
    }
    // If finish was never reached, for example because an insert threw, the open transaction and
    // its rows since the last commit are rolled back.
    ~BulkInsert() {
        if (m_db.transactionDepth() > 0) m_db.rollback();
    }
    // Values are appended flat in column order, so each row must hold exactly as many values as
    // there are columns.
    void add(const QVariantList& row) {
        m_values += row;
        if (++m_pending == m_perStatement) flush();
    }
    // The leftover rows, fewer than a full statement, get a statement of their own size. The
    // commit ends the transaction opened by the constructor or by flush, so call this once, after
    // the last add.
    void finish() {
        if (m_pending > 0) {
            QSqlQuery last = m_db.prepare(statement(m_pending));
            db::Database::bind(last, m_values);
            m_db.run(last);
        }
        m_values.clear();
        m_pending = 0;
        m_db.commit();
    }

private:
    // Three columns and two rows give insert into t (a,b,c) values (?,?,?),(?,?,?). The last comma
    // of the repeated ?, becomes the closing parenthesis.
    QString statement(int rows) const {
        QString one = QStringLiteral("(") + QStringLiteral("?,").repeated(int(m_columns.size()));
        one.back() = QLatin1Char(')');
        QStringList all;
        for (int i = 0; i < rows; ++i) all << one;
        return QStringLiteral("insert into %1 (%2) values %3").arg(m_table, m_columns.join(','), all.join(','));
    }
    // At 500 rows a statement, the commit falls every 400 statements.
    void flush() {
        db::Database::bind(m_full, m_values);
        m_db.run(m_full);
        m_values.clear();
        m_pending = 0;
        m_sinceCommit += m_perStatement;
        if (m_sinceCommit >= 200000) {
            m_db.commit();
            m_db.begin();
            m_sinceCommit = 0;
        }
    }

    db::Database& m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement = 1;
    QSqlQuery m_full;
    QVariantList m_values;
    int m_pending = 0;
    // Counts only rows sent in full statements; finish commits the rest anyway.
    int m_sinceCommit = 0;
};

// A count of cents, in the form Money stores in the database.
QVariant cents(qint64 c) { return Money::fromCents(c).toDbValue(); }

// A cheap, repeatable spread of n over [0, range).
qint64 spread(qint64 n, qint64 salt, qint64 range) {
    // The same n and salt always give the same value, so a regenerated library is identical, while
    // different salts give unrelated choices for one n. range must be positive.
    quint64 x = quint64(n) * 6364136223846793005ULL + quint64(salt) * 1442695040888963407ULL;
    x ^= x >> 29;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 32;
    return qint64(x % quint64(range));
}

// Pads para to kUnits rows, then writes loan rules to rows 2 to 4 in id order, leaving row 1 as
// seeded, and names every unit.
void setUpParameters(db::Database& db) {
    // Types 2-4 beside the seeded one, each in the row after it; fifty units.
    const QList<QVariantList> rules = {
        {kReaderTypes[1], 10, 30, 1, 3, 7},
        {kReaderTypes[2], 20, 60, 2, 5, 7},
        {kReaderTypes[3], 30, 90, 3, 5, 14},
    };
    // Rows already present are kept, and only the shortfall is inserted, so a second run adds
    // none.
    const int rows = db.scalar(QStringLiteral("select count(*) from para")).toInt();
    for (int k = rows; k < kUnits; ++k) db.execute(QStringLiteral("insert into para (hmcd) values (null)"));
    const db::ResultTable ids = db.select(QStringLiteral("select id from para order by id"));
    for (int k = 0; k < rules.size(); ++k) {
        const QVariantList& r = rules[k];
        db.execute(QStringLiteral("update para set dzlx=?,zdjs=?,jrrq=?,xjcs=?,yjsl=?,yjts=?,pl=?,pl1=?,pl2=?,wz=?,"
                                  "ws=? where id=?"),
                   {r[0], r[1], r[2], r[3], r[4], r[5], QStringLiteral("1.00"), QStringLiteral("2.00"), cents(10), 0,
                    1, ids.value(k + 1, 0)});
    }
    // Unit names have two digits: k = 0 gives 单位01. Rows beyond kUnits keep their names.
    for (int k = 0; k < kUnits; ++k)
        db.execute(QStringLiteral("update para set dzdw=? where id=?"),
                   {QStringLiteral("单位%1").arg(k + 1, 2, 10, QLatin1Char('0')), ids.value(k, 0)});
}

// SQLite makes an index from all its rows at once far faster than row by row
// with keys in no order: the loaded tables' own indexes are dropped first and
// made again afterwards from the statements that made them (PostgreSQL: nothing).
QStringList dropIndexesForLoad(db::Database& db, const QStringList& tables) {
    // Indexes with null sql, the ones SQLite makes for constraints, are left in place. The others
    // are dropped, and their create statements are returned for after the load.
    QStringList statements;
    if (db.kind() != db::Kind::SQLite) return statements;
    for (const QString& table : tables) {
        const db::ResultTable t = db.select(QStringLiteral("select name,sql from sqlite_master where type='index' "
                                                           "and tbl_name=? and sql is not null order by name"),
                                            {table});
        for (const QVariantList& row : t.rows) {
            statements << row.value(1).toString();
            db.execute(QStringLiteral("drop index \"%1\"").arg(row.value(0).toString()));  // our schema's names
        }
    }
    return statements;
}

}  // namespace

// Each size is a fixed set of counts in Size's field order; an unknown name gives nullopt.
std::optional<Size> sizeNamed(const QString& name) {
    if (name == QStringLiteral("big"))
        return Size{name, 1000000, 3000000, 200000, 100000, 10000000, 300000, 20000, 50, 200000};
    if (name == QStringLiteral("medium"))
        return Size{name, 100000, 300000, 20000, 10000, 1000000, 30000, 2000, 50, 20000};
    if (name == QStringLiteral("small")) return Size{name, 2000, 6000, 400, 200, 20000, 600, 40, 5, 500};
    return std::nullopt;
}

Size sizeFromEnvironment() {
    // An unset or unknown FOLIUM_BIGDB_SIZE falls back to big.
    return sizeNamed(qEnvironmentVariable("FOLIUM_BIGDB_SIZE")).value_or(*sizeNamed(QStringLiteral("big")));
}

// Seven digits, zero-padded: 42 gives 0000042. Cards use the same form, and both are numbered from
// 1.
QString barcodeOf(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }
QString cardOf(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }
// The distance between lent copies: 3000 copies and 1000 loans give 3, so copies 3, 6, 9 and so on
// are lent. Fewer copies than loans give 1.
int loanStride(const Size& size) { return qMax(1, size.copies / qMax(1, size.loans)); }

void generateLibrary(db::Database& db, const Size& size, const QDate& today,
                     void (*progress)(const QString& table, int rows)) {
    // progress may be null.
    auto told = [&](const char* table, int rows) {
        if (progress) progress(QString::fromLatin1(table), rows);
    };
    if (db.kind() == db::Kind::SQLite) {
        // The tables' indexes take keys in no order: with SQLite's small page cache
        // each insert would read index pages again (1 GB for this connection), and
        // each many-row statement keeps the pages it changes in a statement journal,
        // a temporary file unless it is kept in memory.
        QSqlQuery pragma(db.sql());
        pragma.exec(QStringLiteral("pragma cache_size = -1000000"));
        pragma.exec(QStringLiteral("pragma temp_store = memory"));
    }
    setUpParameters(db);
    const int stride = loanStride(size);
    // The statistics' day summary is counted once after the load, not marked row by row.
    db::dropLoanDayTriggers(db);
    // Nor are the loans counted per barcode as they go in (lt has no index then).
    db::dropLoanDuplicateTriggers(db);
    // Dropped after the triggers and remade before them at the end. On PostgreSQL the list is
    // empty and the indexes stay in place.
    const QStringList indexes = dropIndexesForLoad(
        db, {QStringLiteral("sm"), QStringLiteral("scxx"), QStringLiteral("reader"), QStringLiteral("lt"),
             QStringLiteral("ltjl"), QStringLiteral("fk"), QStringLiteral("tsyj"), QStringLiteral("log")});

    told("user", size.operators);
    {
        BulkInsert ins(db, QStringLiteral("\"user\""),
                       {"yhxm", "dlm", "yhdw", "zt", "cg", "bm", "jimu", "lt", "gaxu", "qiro", "wopa", "id"});
        // New operators take ids after the largest existing one, so rows already in user keep
        // theirs. Their names, personName(i+7), are the ones the log rows use.
        const int firstId = db.scalar(QStringLiteral("select coalesce(max(id),0) from \"user\"")).toInt() + 1;
        for (int i = 0; i < size.operators; ++i)
            ins.add({personName(i + 7), QStringLiteral("desk%1").arg(i + 1), QStringLiteral("流通部"), 0, 0, 1, 1, 1,
                     0, 0, 0, firstId + i});
        ins.finish();
    }

    told("sm", size.titles);
    {
        // bkcnt is copies per title, at least 1, or 0 when there are no titles.
        BulkInsert ins(db, QStringLiteral("sm"),
                       {"kzh", "sm", "zzmc", "isbn", "cbd", "cbs", "cbn", "flh", "zch", "jg", "czy", "bmrq", "marc",
                        "bkcnt"});
        for (int n = 1; n <= size.titles; ++n) {
            const QString title = titleOf(n), author = personName(n / 3);
            const QString isbn = QStringLiteral("978-7-%1-%2-%3")
                                     .arg(100 + n % 800)
                                     .arg(n % 99991, 5, 10, QLatin1Char('0'))
                                     .arg(n % 10);
            const QString publisher = kPublishers[n % kPublishers.size()];
            const QString year = QString::number(1980 + n % 46);
            // The class number is a letter followed by a number from 100 to 899, each chosen with
            // its own salt.
            const QString cls = kClassLetters.at(int(spread(n, 1, kClassLetters.size()))) +
                                QString::number(100 + spread(n, 2, 800));
            ins.add({kzhOf(n), title, author, isbn, QStringLiteral("北京"), publisher, year, cls,
                     QString::number(n % 50), cents(1000 + n % 9000), QStringLiteral("编目员"),
                     today.addDays(-int(spread(n, 3, 3650))), marcOf(n, title, author, isbn, publisher, year, cls),
                     size.titles > 0 ? qMax(1, size.copies / size.titles) : 0});
        }
        ins.finish();
    }

    // Copies: the n-th copy belongs to title (n-1) % titles + 1. Every stride-th
    // copy is on loan; a few are damaged, lost, for reading room only, or held
    // for a reservation.
    told("scxx", size.copies);
    QList<int> reservedCopies;
    {
        BulkInsert ins(db, QStringLiteral("scxx"), {"kzh", "tmh", "jc", "cz", "jg", "tj", "czy", "rkrq", "zt"});
        for (int n = 1; n <= size.copies; ++n) {
            QString status = QStringLiteral("馆藏");
            // True exactly for multiples of stride within the first loans multiples, the same
            // copies the lt loop writes, so 借出 status and loan rows match.
            const bool lent = n % stride == 0 && n / stride <= size.loans;
            if (lent) {
                status = QStringLiteral("借出");
            } else {
                // About 0.5% are lost, 0.3% damaged and 1% 不外借. Another 0.2% are held for
                // reservations, up to a quarter of their count, and the rest stay 馆藏.
                const qint64 r = spread(n, 4, 1000);
                if (r < 5) status = QStringLiteral("丢失");
                else if (r < 8) status = QStringLiteral("损坏");
                else if (r < 18) status = QStringLiteral("不外借");
                else if (r < 20 && reservedCopies.size() < size.reservations / 4) {
                    status = QStringLiteral("预借");
                    reservedCopies << n;
                }
            }
            // Copies wrap around the titles: with 1000 titles, copy 1001 belongs to title 1.
            ins.add({kzhOf((n - 1) % qMax(1, size.titles) + 1), barcodeOf(n), QString::number(n % 3 + 1),
                     QStringLiteral("基本书库"), cents(1000 + n % 9000), cents(0), QStringLiteral("编目员"),
                     QDateTime(today.addDays(-int(spread(n, 5, 3650))), QTime(9, 0)), status});
        }
        ins.finish();
    }

    told("reader", size.readers);
    {
        BulkInsert ins(db, QStringLiteral("reader"),
                       {"dzzh", "dzxm", "qkje", "dh", "zt", "sex", "dzdw", "szg", "dzlx", "csrq", "bzrq", "yxq"});
        for (int n = 1; n <= size.readers; ++n) {
            const qint64 r = spread(n, 6, 1000);
            // About 1% of readers are 挂失, 1% 停用 and the rest 有效.
            const QString status = r < 10 ? QStringLiteral("挂失") : r < 20 ? QStringLiteral("停用") : QStringLiteral("有效");
            // About one reader in fifty owes money; one in a hundred has an expired card.
            const qint64 arrears = spread(n, 7, 50) == 0 ? 100 + spread(n, 8, 5000) : 0;
            const QDate issued = today.addDays(-int(spread(n, 9, 3650)));
            // One card in a hundred expired 30 days ago; the rest run four years from today.
            const QDate expiry = spread(n, 10, 100) == 0 ? today.addDays(-30) : today.addYears(4);
            ins.add({cardOf(n), personName(n), cents(arrears), QStringLiteral("1380000%1").arg(n % 10000),
                     status, n % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                     QStringLiteral("单位%1").arg(int(n % kUnits) + 1, 2, 10, QLatin1Char('0')),
                     QStringLiteral("总馆"), kReaderTypes[int(spread(n, 11, 4))],
                     QDate(1960 + int(n % 45), 1 + int(n % 12), 1 + int(n % 28)), issued, expiry});
        }
        ins.finish();
    }

    // Current loans: copy k * stride to reader spread(k); one in eight overdue.
    told("lt", size.loans);
    {
        BulkInsert ins(db, QStringLiteral("lt"), {"tmh", "dzzh", "jcrq", "yhrq"});
        // Stops once k·stride passes the last copy, matching the lent test of the copies above.
        for (int k = 1; k <= size.loans && k * stride <= size.copies; ++k) {
            const QDate lent = today.addDays(-int(spread(k, 12, 60)));
            // Every eighth loan fell due 1 to 20 days ago. The others were lent within the last 59
            // days and are due 60 days later, so none of them is overdue.
            const QDate due = k % 8 == 0 ? today.addDays(-1 - int(k % 20)) : lent.addDays(30 + 30);
            ins.add({barcodeOf(k * stride), cardOf(int(spread(k, 13, size.readers)) + 1), lent, due});
        }
        ins.finish();
    }

    told("ltjl", size.history);
    {
        BulkInsert ins(db, QStringLiteral("ltjl"), {"tmh", "dzzh", "jsrq", "hsrq"});
        for (int n = 1; n <= size.history; ++n) {
            // Ten years, spread evenly; a return 1 to 60 days later.
            const QDate lent = today.addDays(-3650 + int(qint64(n) * 3650 / size.history) - 60);
            ins.add({barcodeOf(int(spread(n, 14, size.copies)) + 1), cardOf(int(spread(n, 15, size.readers)) + 1),
                     lent, lent.addDays(1 + int(spread(n, 16, 60)))});
        }
        ins.finish();
    }

    told("fk", size.fines);
    {
        BulkInsert ins(db, QStringLiteral("fk"), {"tmh", "dzzh", "fklb", "fkje", "fkrq", "qkje", "jkrq"});
        for (int n = 1; n <= size.fines; ++n) {
            // Amounts run from 10 to 5009 cents. One fine in twenty is still open, owing the whole
            // amount with no payment date. The rest are paid in full 0 to 29 days after the
            // charge.
            const qint64 amount = 10 + spread(n, 17, 5000);
            const bool open = spread(n, 18, 20) == 0;
            const QDate charged = today.addDays(-int(spread(n, 19, 3650)));
            ins.add({barcodeOf(int(spread(n, 20, size.copies)) + 1), cardOf(int(spread(n, 21, size.readers)) + 1),
                     kFineKinds[int(spread(n, 22, 10)) < 8 ? 0 : int(spread(n, 23, 2)) + 1], cents(amount), charged,
                     cents(open ? amount : 0), open ? QVariant() : QVariant(charged.addDays(int(n % 30)))});
        }
        ins.finish();
    }

    // Reservations: of copies on loan (several readers for some), and the
    // first reserver of each copy held on the shelf; one in five expired.
    told("tsyj", size.reservations);
    {
        BulkInsert ins(db, QStringLiteral("tsyj"), {"dzzh", "tmh", "tm", "ssh", "yyrq", "sxrq"});
        for (int n = 1; n <= size.reservations; ++n) {
            int copy;
            // The first reservations go one each to the copies held on the shelf. The rest go to
            // random lent copies, a loan index times stride, so several readers may reserve one
            // copy.
            if (n <= reservedCopies.size()) {
                copy = reservedCopies[n - 1];
            } else {
                const int loan = int(spread(n, 24, qMin(size.loans, size.copies / stride))) + 1;
                copy = loan * stride;
            }
            const int title = (copy - 1) % qMax(1, size.titles) + 1;
            const QDate made = today.addDays(-int(spread(n, 25, 20)));
            // Reservations of held copies never expire. Of the rest, every fifth expired yesterday
            // and the others run for seven days.
            const bool expired = n % 5 == 0 && n > reservedCopies.size();
            ins.add({cardOf(int(spread(n, 26, size.readers)) + 1), barcodeOf(copy), titleOf(title),
                     QStringLiteral("I247/%1").arg(title % 50), made, expired ? today.addDays(-1) : today.addDays(7)});
        }
        ins.finish();
    }

    told("log", size.logRows);
    {
        BulkInsert ins(db, QStringLiteral("log"), {"czy", "rq", "sj", "cz", "xt", "bz"});
        const QStringList actions = {QStringLiteral("进入"), QStringLiteral("退出"), QStringLiteral("操作")};
        const QStringList programs = {QStringLiteral("图书流通"), QStringLiteral("图书编目"), QStringLiteral("读者管理")};
        // Operator names are personName(n mod operators + 7), the names written to user. Dates
        // span the past year and times run from 08:00:00 to 17:59:59.
        for (int n = 1; n <= size.logRows; ++n)
            ins.add({personName(n % qMax(1, size.operators) + 7), today.addDays(-365 + int(qint64(n) * 365 / size.logRows)),
                     QTime(8, 0).addSecs(int(n % 36000)).toString(QStringLiteral("HH:mm:ss")), actions[n % 3],
                     programs[(n / 3) % 3], QString()});
        ins.finish();
    }

    // The indexes come back only after the load. Then the triggers are recreated, day summaries
    // counted once and duplicate marks made for the loaded lt.
    for (const QString& statement : indexes) db.execute(statement);
    db::createLoanDayTriggers(db);
    db::recountAllLoanDays(db);
    db::createLoanDuplicateMarks(db);

    // Fresh statistics for the planner after the bulk load.
    QSqlQuery analyze(db.sql());
    analyze.exec(QStringLiteral("analyze"));
}

// Each check is a count that must be zero. A non-zero count is reported as what: n, and an empty
// list means every check passed.
QStringList checkConsistency(db::Database& db) {
    QStringList problems;
    auto expectNone = [&](const char* what, const QString& sql) {
        const int n = db.scalar(sql).toInt();
        if (n != 0) problems << QStringLiteral("%1: %2").arg(QString::fromUtf8(what)).arg(n);
    };
    expectNone("loans whose copy does not exist",
               QStringLiteral("select count(*) from lt where not exists (select 1 from scxx where scxx.tmh=lt.tmh)"));
    expectNone("loans whose copy is not 借出",
               QStringLiteral("select count(*) from lt join scxx on scxx.tmh=lt.tmh where scxx.zt<>'借出'"));
    expectNone("copies 借出 without a loan row",
               QStringLiteral("select count(*) from scxx where zt='借出' and not exists "
                              "(select 1 from lt where lt.tmh=scxx.tmh)"));
    expectNone("copies with two loan rows",
               QStringLiteral("select count(*) from (select tmh from lt group by tmh having count(*)>1) d"));
    expectNone("loans whose reader does not exist",
               QStringLiteral("select count(*) from lt where not exists (select 1 from reader where reader.dzzh=lt.dzzh)"));
    expectNone("history rows whose reader does not exist",
               QStringLiteral("select count(*) from ltjl where not exists "
                              "(select 1 from reader where reader.dzzh=ltjl.dzzh)"));
    expectNone("history rows returned before they were lent",
               QStringLiteral("select count(*) from ltjl where hsrq<jsrq"));
    expectNone("fines not in whole cents or negative, or owing more than charged",
               QStringLiteral("select count(*) from fk where fkje<0 or qkje<0 or qkje>fkje or fkje<>round(fkje) "
                              "or qkje<>round(qkje)"));
    expectNone("readers with arrears not in whole cents or negative",
               QStringLiteral("select count(*) from reader where qkje<0 or qkje<>round(qkje)"));
    return problems;
}

}  // namespace folium::bigdb
