#include "exchange_file.h"

#include "exchange_table.h"

#include "common/db/ddl.h"
#include "common/money/money.h"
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
    explicit TableRows(import::SourceTable table) : m_table(std::move(table)) {
        for (const QString& name : transferColumns()) {
            int at = -1;
            for (int f = 0; f < m_table.fields.size(); ++f)
                if (m_table.fields[f].compare(name, Qt::CaseInsensitive) == 0) at = f;
            if (at < 0)
                throw ExchangeError(QStringLiteral("数据文件的表Tsm中没有字段[%1]，不是有效的套录数据文件！").arg(name));
            m_positions << at;
        }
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

std::unique_ptr<db::Database> openFile(const QString& path, bool readOnly) {
    QString error;
    const db::ConnectionString cs = db::ConnectionString::sqlite(path);
    auto db = readOnly ? db::Database::openReadOnly(cs, &error) : db::Database::open(cs, &error);
    if (!db) throw ExchangeError(QStringLiteral("打开数据文件[%1]失败：%2").arg(path, error));
    return db;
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

ExchangeFile::ExchangeFile(std::unique_ptr<db::Database> db) : m_db(std::move(db)) {}
ExchangeFile::ExchangeFile(ExchangeFile&&) noexcept = default;

ExchangeFile::~ExchangeFile() {
    if (!m_db) return;
    // Written through a journal beside the file; folded back into it here.
    try {
        m_db->exec(QStringLiteral("pragma journal_mode=delete"));
    } catch (const db::DbError&) {
        // The journal stays beside the file and is read with it.
    }
}

ExchangeFile ExchangeFile::forExport(const QString& path) {
    switch (fileKind(path)) {
    case FileKind::Missing:
    case FileKind::Empty: {
        auto db = openFile(path, false);
        for (const QString& statement : db::createTableSql(db::Kind::SQLite, exchangeTableDef()))
            db->exec(statement);
        return ExchangeFile(std::move(db));
    }
    case FileKind::SQLite: {
        auto db = openFile(path, false);
        checkExchangeTable(*db, path);
        return ExchangeFile(std::move(db));
    }
    case FileKind::Access:
        throw ExchangeError(
            QStringLiteral("文件[%1]是其他系统的MS Access数据文件，只能从中导入，不能向其导出！请另选一个文件名。").arg(path));
    case FileKind::Other:
        break;
    }
    throw ExchangeError(notExchangeFile(path));
}

std::unique_ptr<RowSource> tableRows(db::Database& db, const QString& table) {
    const QString name = db::checkedIdentifier(table, {QStringLiteral("sm"), QStringLiteral("tsm")}, QStringLiteral("table"));
    // The catalogue by control number, the pool by its row number.
    return std::make_unique<QueryRows>(db, nullptr, name,
                                       name == QLatin1String("sm") ? QStringLiteral("kzh") : QStringLiteral("id"), true);
}

std::unique_ptr<RowSource> accessRows(import::MdbReader& reader) {
    for (const import::MdbTableEntry& e : reader.catalogue())
        if (!e.system && e.name.compare(QLatin1String("tsm"), Qt::CaseInsensitive) == 0)
            return std::make_unique<TableRows>(reader.readTable(e.name));
    throw ExchangeError(QStringLiteral("数据文件中没有表Tsm，不是有效的套录数据文件！"));
}

std::unique_ptr<RowSource> openRows(const QString& path, const AccessOpener& access) {
    const FileKind kind = fileKind(path);
    if (kind == FileKind::Missing) throw ExchangeError(QStringLiteral("文件[%1]不存在！").arg(path));
    if (kind == FileKind::SQLite) {
        auto db = openFile(path, true);
        checkExchangeTable(*db, path);
        db::Database& file = *db;
        return std::make_unique<QueryRows>(file, std::move(db), QStringLiteral("tsm"), QStringLiteral("id"), false);
    }
    try {
        std::unique_ptr<import::MdbReader> reader =
            access ? access(path) : std::make_unique<import::MdbToolsReader>(path, import::Credentials{});
        return accessRows(*reader);
    } catch (const import::ImportError& e) {
        throw ExchangeError(e.message());
    }
}

}  // namespace folium::exchange
