/*
 * Moves rows between a catalogue database and an exchange file, in either direction.
 * exportCatalogue reads the sm and then the tsm table into a new exchange file and commits it only
 * when both are done. importExchange reads an exchange file's rows into the pool's tsm. Both
 * directions go through transferAll, which converts each titled row with targetValues and passes
 * it to RowWriter; that updates the lowest-id row with the same title and ISBN or inserts one. A
 * throw becomes the report's failure text through failureText, and a stop request ends the loop
 * after the current row.
 */
#include "transfer.h"

#include "exchange_table.h"

#include "common/money/money.h"
#include "common/platform/disk_space.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace folium::exchange {

namespace {

// The empty text, never Null: "empty" is what the file and the pool keep, and a
// row without an ISBN is matched again by it.
QString emptyText() { return QString::fromLatin1(""); }

// Null, empty and all-space values all become the empty text, so a Null ISBN and "  " match the
// same key.
QString trimmedText(const QVariant& v) {
    const QString text = v.isNull() ? QString() : v.toString().trimmed();
    return text.isEmpty() ? emptyText() : text;
}

// Writes rows into a table shaped like Tsm: the exchange file's or the pool.
class RowWriter {
public:
    // Every statement lists columns in transferColumns order, the order targetValues produces, so
    // values bind by position; on import, kzh is appended after them.
    RowWriter(db::Database& db, Direction direction) : m_db(db), m_direction(direction) {
        const QStringList& columns = transferColumns();
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
        QStringList insertColumns = columns;
        if (direction == Direction::Import) insertColumns << QStringLiteral("kzh");
        const QString marks = QStringList(insertColumns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        // Prepared once: values are bound as they are (db.execute would take the
        // file's price column for the pool's money column and refuse its text).
        m_find = db.prepare(QStringLiteral("select id from tsm where sm = ? and coalesce(isbn, '') = ? order by id"));
        m_insert = db.prepare(QStringLiteral("insert into tsm (") + insertColumns.join(QLatin1Char(',')) +
                              QStringLiteral(") values (") + marks + u')');
        m_update = db.prepare(QStringLiteral("update tsm set ") + sets.join(QLatin1Char(',')) +
                              QStringLiteral(" where id = ?"));
    }

    void write(const QVariantList& values) {
        // isbn is coalesced because the pool may hold a Null ISBN, while targetValues always gives
        // empty text. If several rows share the key, "order by id" picks the oldest.
        db::Database::bind(m_find, {values[kTitle], values[kIsbn]});
        m_db.runRead(m_find);
        const QVariant id = m_find.next() ? m_find.value(0) : QVariant();
        // Releases the select's result so the same prepared query can be bound again for the next
        // row.
        m_find.finish();
        if (id.isValid()) {
            // The id goes last, after the column values, to fill the where clause's placeholder.
            db::Database::bind(m_update, QVariantList(values) << id);
            m_db.run(m_update);
        } else {
            QVariantList row = values;
            // Only pool rows have kzh, and every new one gets "0".
            if (m_direction == Direction::Import) row << QStringLiteral("0");
            db::Database::bind(m_insert, row);
            m_db.run(m_insert);
        }
    }

private:
    db::Database& m_db;
    Direction m_direction;
    QSqlQuery m_find;
    QSqlQuery m_insert;
    QSqlQuery m_update;
};

// Every row of `rows` into `writer`; false when the operator stopped it.
bool transferAll(RowSource& rows, RowWriter& writer, Direction direction, const QString& operatorName,
                 const QDate& today, const Progress& progress, TransferReport& report) {
    const int count = rows.count();
    // tableStarted is not called for an empty table.
    if (count > 0 && progress.tableStarted) progress.tableStarted(count);
    QVariantList row;
    int done = 0;
    while (rows.next(row)) {
        // An untitled row is not written, but it still advances `done` and can be the row after
        // which a stop ends the loop.
        if (!row[kTitle].isNull()) {
            writer.write(targetValues(row, direction, operatorName, today));
            ++report.written;
        }
        if (progress.rowDone) progress.rowDone(++done);
        // Checked after each row, so a stop takes effect once the row just handled is done;
        // `written` keeps that row.
        if (progress.stopRequested && progress.stopRequested()) {
            report.stopped = true;
            return false;
        }
    }
    return true;
}

// `file`: the exchange file being written, whose full disk is named as such.
QString failureText(const std::exception& e, const QString& file = {}) {
    // An ExchangeError already holds the operator's message and is returned without the file
    // prefix.
    if (const auto* x = dynamic_cast<const ExchangeError*>(&e)) return x->message();
    const QString reason =
        dynamic_cast<const db::DbError*>(&e) ? static_cast<const db::DbError&>(e).message() : QString::fromUtf8(e.what());
    if (file.isEmpty()) return reason;
    // A full disk said as such, then the database's own words.
    const QString words = platform::toolWriteFailure(QFileInfo(file).absolutePath(), reason);
    // If toolWriteFailure adds nothing to the trimmed reason, the reason stands alone; otherwise
    // its disk wording is prefixed with the file's name.
    return words == reason.trimmed() ? reason : QStringLiteral("写入文件[%1]失败：%2").arg(file, words);
}

}  // namespace

QVariantList targetValues(const QVariantList& source, Direction direction, const QString& operatorName,
                          const QDate& today) {
    QVariantList out;
    // The output always has kColumnCount entries. For a short row, source.value(i) returns an
    // invalid, Null QVariant, which becomes empty text.
    for (int i = 0; i < kColumnCount; ++i) {
        const QVariant& v = source.value(i);
        switch (i) {
        // zch and bmrq ignore the source value: always "0" and the transfer's day.
        case kZch:
            out << QStringLiteral("0");
            break;
        case kBmrq:
            out << today;
            break;
        case kMarc:
            // Left untrimmed so that the record text's separators and spacing survive.
            out << (v.isNull() ? emptyText() : v.toString());
            break;
        case kCzy: {
            const QString czy = trimmedText(v);
            // On export an empty czy stays empty; on import it takes operatorName.
            out << (direction == Direction::Import && czy.isEmpty() ? operatorName : czy);
            break;
        }
        case kPrice: {
            // Export keeps the trimmed text. Import parses it into Money, as the tests show:
            // "20.0000" gives 2000 cents and 36.5 gives 3650. Text that does not parse throws,
            // ending the transfer with the rows before it already written.
            const QString price = trimmedText(v);
            if (direction == Direction::Export) {
                out << price;
            } else if (price.isEmpty()) {
                out << QVariant();
            } else if (const auto amount = Money::parse(price)) {
                out << QVariant::fromValue(*amount);
            } else {
                throw ExchangeError(QStringLiteral("题名[%1]的价格[%2]不是有效的金额！")
                                        .arg(trimmedText(source.value(kTitle)), price));
            }
            break;
        }
        default:
            out << trimmedText(v);
            break;
        }
    }
    return out;
}

TransferReport exportCatalogue(db::Database& db, const QString& path, const QDate& today, const Progress& progress) {
    TransferReport report;
    try {
        // Rows go into file.db() and are kept only by commit(); both the early return and a throw
        // leave without it.
        ExchangeFile file = ExchangeFile::forExport(path);
        {
            // The writer's block closes before commit(), so its prepared statements are released
            // first.
            RowWriter writer(file.db(), Direction::Export);
            // sm comes before tsm, so a pool row with a catalogue row's title and ISBN overwrites
            // that row in the file.
            for (const char* table : {"sm", "tsm"}) {
                auto rows = tableRows(db, QString::fromLatin1(table));
                const bool whole = transferAll(*rows, writer, Direction::Export, QString(), today, progress, report);
                // total counts every source row, including untitled ones that were not written.
                report.total += rows->count();
                if (!whole) {
                    report.written = 0;  // the unfinished copy goes with `file`
                    return report;
                }
            }
        }
        file.commit();
    } catch (const std::exception& e) {
        report.failure = failureText(e, path);
        // Nothing is kept after a failure, so no row is reported as written.
        report.written = 0;
    }
    return report;
}

TransferReport importExchange(db::Database& db, const QString& path, const QString& operatorName,
                              const QDate& today, const Progress& progress, const AccessOpener& access) {
    TransferReport report;
    try {
        // The `access` opener is used when the file is an Access database rather than SQLite.
        auto rows = openRows(path, access);
        RowWriter writer(db, Direction::Import);
        // Unlike export, rows written before a stop or a throw stay in the pool, and `written`
        // keeps counting them.
        transferAll(*rows, writer, Direction::Import, operatorName, today, progress, report);
        // Read after the loop, so after a stop it still gives the file's full row count.
        report.total = rows->count();
    } catch (const std::exception& e) {
        // No file is passed, so a full disk during an import gets no disk wording.
        report.failure = failureText(e);
    }
    return report;
}

}  // namespace folium::exchange
