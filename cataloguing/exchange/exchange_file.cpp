#include "exchange_file.h"

#include "exchange_table.h"

#include "common/db/setup/ddl.h"
#include "common/money/money.h"
#include "common/platform/disk_space.h"
#include "readers/import/access_source.h"
#include "readers/import/value_conversion.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace folium::exchange {

namespace {

QString columnList() { return transferColumns().join(QLatin1Char(',')); }

QString notExchangeFile(const QString& path) {
    return QStringLiteral("文件[%1]不是有效的套录数据文件！").arg(path);
}

QString notPlain(const QString& path, const QString& reason) {
    return QStringLiteral("文件[%1]不是有效的套录数据文件：%2").arg(path, reason);
}

QString tooLarge(const QString& path, const QString& reason) {
    return QStringLiteral("数据文件[%1]过大，不予导入：%2").arg(path, reason);
}

QString valueTooLong(const QString& path, const QString& column, qint64 length) {
    return tooLarge(path, QStringLiteral("字段[%1]中有长达%2个字符的值，超过了%3个字符的上限。")
                              .arg(column)
                              .arg(length)
                              .arg(kMaxValueChars));
}

void checkFileSize(const QString& path) {
    const qint64 bytes = QFileInfo(path).size();
    if (bytes > kMaxFileBytes)
        throw ExchangeError(tooLarge(path, QStringLiteral("文件有%1 MB，超过了%2 MB的上限。")
                                               .arg(bytes >> 20)
                                               .arg(kMaxFileBytes >> 20)));
}

void checkRowCount(const QString& path, qint64 rows) {
    if (rows > kMaxRows)
        throw ExchangeError(tooLarge(path, QStringLiteral("表Tsm有%1行，超过了%2行的上限。").arg(rows).arg(kMaxRows)));
}

// Rows of a select over one of our tables (the catalogue, the pool, or an
// exchange file's Tsm), read as the query delivers them.
class QueryRows final : public RowSource {
public:
    QueryRows(db::Database& db, std::unique_ptr<db::Database> owned, const QString& table, const QString& order,
              bool priceInCents)
        : m_owned(std::move(owned)), m_db(db), m_priceInCents(priceInCents) {
        m_count = m_db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
        m_query = m_db.exec(QStringLiteral("select ") + columnList() + QStringLiteral(" from ") + table +
                            QStringLiteral(" order by ") + order);
    }

    int count() override { return m_count; }

    bool next(QVariantList& row) override {
        if (!m_query.next()) return false;
        row.clear();
        for (int i = 0; i < kColumnCount; ++i) {
            const QVariant v = m_query.value(i);
            if (v.isNull() || i == kBmrq)
                row << QVariant();
            else if (i == kPrice && m_priceInCents)
                row << Money::fromCents(v.toLongLong()).toString();
            else
                row << v.toString();
        }
        return true;
    }

private:
    std::unique_ptr<db::Database> m_owned;  // the exchange file's connection, when the rows are the file's
    db::Database& m_db;
    bool m_priceInCents;
    int m_count = 0;
    QSqlQuery m_query;
};

// Rows of a table read whole (an Access file's), by column name.
class TableRows final : public RowSource {
public:
    TableRows(import::SourceTable table, const QString& path) : m_table(std::move(table)) {
        for (const QString& name : transferColumns()) {
            int at = -1;
            for (int f = 0; f < m_table.fields.size(); ++f)
                if (m_table.fields[f].compare(name, Qt::CaseInsensitive) == 0) at = f;
            if (at < 0)
                throw ExchangeError(QStringLiteral("数据文件的表Tsm中没有字段[%1]，不是有效的套录数据文件！").arg(name));
            m_positions << at;
        }
        checkBounds(path);
    }

    int count() override { return int(m_table.rows.size()); }

    bool next(QVariantList& row) override {
        if (m_next >= m_table.rows.size()) return false;
        const QVariantList& source = m_table.rows[m_next++];
        row.clear();
        for (int i = 0; i < kColumnCount; ++i) {
            const QVariant v = source.value(m_positions[i]);
            if (v.isNull() || i == kBmrq) {
                row << QVariant();
                continue;
            }
            try {
                row << import::asText(v);
            } catch (const import::ValueError& e) {
                throw ExchangeError(QStringLiteral("数据文件第%1行的字段[%2]：%3")
                                        .arg(m_next)
                                        .arg(transferColumns()[i], e.reason));
            }
        }
        return true;
    }

private:
    // The same bounds as a file of ours, over the whole table before a row is read.
    void checkBounds(const QString& path) const {
        checkRowCount(path, m_table.rows.size());
        for (const QVariantList& source : m_table.rows)
            for (int i = 0; i < kColumnCount; ++i) {
                if (i == kBmrq) continue;
                const QVariant& v = source.value(m_positions[i]);
                const qint64 length = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray().size()
                                      : v.metaType().id() == QMetaType::QString  ? v.toString().size()
                                                                                 : 0;
                if (length > kMaxValueChars) throw ExchangeError(valueTooLong(path, transferColumns()[i], length));
            }
    }

    import::SourceTable m_table;
    QList<int> m_positions;
    qsizetype m_next = 0;
};

// The file's table has the exchange columns and none that only the suite's
// catalogue or pool has (so the suite's own database is never taken for one).
void checkExchangeTable(db::Database& db, const QString& path) {
    QSqlRecord record;
    try {
        QSqlQuery q = db.exec(QStringLiteral("select * from tsm where 1 = 0"));
        record = q.record();
    } catch (const db::DbError&) {
        throw ExchangeError(notExchangeFile(path));
    }
    QStringList names;
    for (int i = 0; i < record.count(); ++i) names << record.fieldName(i).toLower();
    for (const QString& c : transferColumns())
        if (!names.contains(c)) throw ExchangeError(notExchangeFile(path));
    if (!names.contains(QLatin1String("id")) || names.contains(QLatin1String("kzh")) ||
        names.contains(QLatin1String("bkcnt")))
        throw ExchangeError(notExchangeFile(path));
}

// A file to write that cannot be opened on a full disk says so first, then the
// database's own words.
std::unique_ptr<db::Database> openFile(const QString& path, const QString& shownName, bool readOnly) {
    QString error;
    const db::ConnectionString cs = db::ConnectionString::sqlite(path);
    auto db = readOnly ? db::Database::openReadOnly(cs, &error) : db::Database::open(cs, &error);
    if (!db && !readOnly) {
        // A full disk is said once, with its folder: the file the database could
        // not make is this export's own scratch name, which says nothing more.
        const QString folder = QFileInfo(shownName).absolutePath();
        const QString full = platform::writeFailure(folder, error);
        error = platform::saysDiskFull(full) ? full : platform::toolWriteFailure(folder, error);
    }
    if (!db) throw ExchangeError(QStringLiteral("打开数据文件[%1]失败：%2").arg(shownName, error));
    return db;
}

// The triggers this program gives a new file's table (the date column's guard),
// as SQLite keeps their text.
const QStringList& ownTriggers() {
    static const QStringList triggers = [] {
        QStringList made;
        for (const QString& statement : db::createTableSql(db::Kind::SQLite, exchangeTableDef()))
            if (statement.startsWith(QLatin1String("create trigger"), Qt::CaseInsensitive))
                made << statement.simplified().toLower();  // SQLite keeps "CREATE TRIGGER" in capitals
        return made;
    }();
    return triggers;
}

// The file's Tsm is a plain table: a view can run for ever and yield rows
// without end, and a trigger (other than the ones this program makes) or a
// computed column does work of the file's own.
void checkPlainTable(db::Database& db, const QString& path) {
    const db::ResultTable objects =
        db.select(QStringLiteral("select type, coalesce(sql, '') from sqlite_master "
                                 "where lower(name) = 'tsm' or (type = 'trigger' and lower(tbl_name) = 'tsm')"));
    for (int r = 0; r < objects.rowCount(); ++r) {
        const QString type = objects.value(r, 0).toString();
        const QString sql = objects.value(r, 1).toString().simplified().toLower();
        if (type == QLatin1String("trigger") && ownTriggers().contains(sql)) continue;
        if (type == QLatin1String("view"))
            throw ExchangeError(notPlain(path, QStringLiteral("其中的Tsm是视图，不是数据表。")));
        if (type == QLatin1String("trigger"))
            throw ExchangeError(notPlain(path, QStringLiteral("其中的表Tsm带有触发器。")));
        if (type != QLatin1String("table") || sql.startsWith(QLatin1String("create virtual")))
            throw ExchangeError(notPlain(path, QStringLiteral("其中的Tsm不是普通的数据表。")));
    }
    if (db.scalar(QStringLiteral("select count(*) from pragma_table_xinfo('tsm') where hidden <> 0")).toInt() > 0)
        throw ExchangeError(notPlain(path, QStringLiteral("其中的表Tsm带有计算列。")));
}

// A file to read is bounded in size, rows and the length of each value (one huge
// value would be held whole in memory): looked at over the whole file before any
// row is read, so that a refused file gives nothing.
void checkFileToRead(db::Database& db, const QString& path) {
    checkFileSize(path);
    checkPlainTable(db, path);
    QStringList longest;
    for (const QString& c : transferColumns()) longest << QStringLiteral("max(length(%1))").arg(c);
    const db::ResultTable sizes =
        db.select(QStringLiteral("select count(*), ") + longest.join(QLatin1Char(',')) + QStringLiteral(" from tsm"));
    checkRowCount(path, sizes.value(0, 0).toLongLong());
    for (int i = 0; i < kColumnCount; ++i) {
        if (i == kBmrq) continue;  // not read
        const qint64 length = sizes.value(0, i + 1).toLongLong();
        if (length > kMaxValueChars) throw ExchangeError(valueTooLong(path, transferColumns()[i], length));
    }
}

}  // namespace

FileKind fileKind(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return FileKind::Missing;
    if (!info.isFile()) return FileKind::Other;
    if (info.size() == 0) return FileKind::Empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileKind::Other;
    const QByteArray head = file.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return FileKind::SQLite;
    const QByteArray engine = head.mid(4, 15);
    if (engine == "Standard Jet DB" || engine == "Standard ACE DB") return FileKind::Access;
    return FileKind::Other;
}

ExchangeFile::ExchangeFile(std::unique_ptr<platform::OutputFile> out, std::unique_ptr<db::Database> db)
    : m_out(std::move(out)), m_db(std::move(db)) {}
ExchangeFile::ExchangeFile(ExchangeFile&&) noexcept = default;
ExchangeFile::~ExchangeFile() {
    m_db.reset();  // closed before its unfinished copy goes
}

ExchangeFile ExchangeFile::forExport(const QString& path) {
    // A file the operator may not change is refused before its kind is looked at.
    try {
        platform::OutputFile::checkTarget(path);
    } catch (const platform::OutputError& e) {
        throw ExchangeError(e.message());
    }
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Access)
        throw ExchangeError(
            QStringLiteral("文件[%1]是其他系统的MS Access数据文件，只能从中导入，不能向其导出！请另选一个文件名。").arg(path));
    if (kind == FileKind::Other) throw ExchangeError(notExchangeFile(path));
    try {
        // An existing file of ours is written as a copy and replaced when whole.
        auto out = std::make_unique<platform::OutputFile>(
            path, kind == FileKind::SQLite ? platform::OutputFile::Start::FromTarget : platform::OutputFile::Start::Empty);
        out->closeDevice();
        auto db = openFile(out->temporaryName(), path, false);
        // The copy is thrown away on any failure: no journal of its own is kept
        // on disk, and nothing is synced before the whole file is, when it is
        // put in place (platform::OutputFile::commit).
        db->exec(QStringLiteral("pragma journal_mode=memory"));
        db->exec(QStringLiteral("pragma synchronous=off"));
        if (kind == FileKind::SQLite) {
            checkExchangeTable(*db, path);
            checkPlainTable(*db, path);
        } else {
            for (const QString& statement : db::createTableSql(db::Kind::SQLite, exchangeTableDef()))
                db->exec(statement);
        }
        return ExchangeFile(std::move(out), std::move(db));
    } catch (const platform::OutputError& e) {
        throw ExchangeError(e.message());
    }
}

void ExchangeFile::commit() {
    m_db.reset();
    try {
        m_out->commit();
    } catch (const platform::OutputError& e) {
        throw ExchangeError(e.message());
    }
}

std::unique_ptr<RowSource> tableRows(db::Database& db, const QString& table) {
    const QString name = db::checkedIdentifier(table, {QStringLiteral("sm"), QStringLiteral("tsm")}, QStringLiteral("table"));
    // The catalogue by control number, the pool by its row number.
    return std::make_unique<QueryRows>(db, nullptr, name,
                                       name == QLatin1String("sm") ? QStringLiteral("kzh") : QStringLiteral("id"), true);
}

std::unique_ptr<RowSource> accessRows(import::MdbReader& reader, const QString& path) {
    for (const import::MdbTableEntry& e : reader.catalogue())
        if (!e.system && e.name.compare(QLatin1String("tsm"), Qt::CaseInsensitive) == 0)
            return std::make_unique<TableRows>(reader.readTable(e.name), path);
    throw ExchangeError(QStringLiteral("数据文件中没有表Tsm，不是有效的套录数据文件！"));
}

std::unique_ptr<RowSource> openRows(const QString& path, const AccessOpener& access) {
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Missing) throw ExchangeError(QStringLiteral("文件[%1]不存在！").arg(path));
    if (kind == FileKind::SQLite) {
        auto db = openFile(path, path, true);
        checkExchangeTable(*db, path);
        checkFileToRead(*db, path);
        db::Database& file = *db;
        return std::make_unique<QueryRows>(file, std::move(db), QStringLiteral("tsm"), QStringLiteral("id"), false);
    }
    checkFileSize(path);
    try {
        std::unique_ptr<import::MdbReader> reader =
            access ? access(path) : std::make_unique<import::MdbToolsReader>(path, import::Credentials{});
        return accessRows(*reader, path);
    } catch (const import::ImportError& e) {
        throw ExchangeError(e.message());
    }
}

}  // namespace folium::exchange
