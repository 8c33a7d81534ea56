#pragma once
// The one exception type of the database layer.

#include "common/db/connection/connection_loss.h"

#include <QString>
#include <stdexcept>

namespace folium::db {

// A statement, connection or batch that failed. what() and message() hold the
// database driver's own text; statement() the SQL text that failed (never values:
// values are always bound, so the text holds none).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& statement = {}, const QString& code = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_code(code) {}
    DbError(const QString& message, const QString& statement, const QString& code, ConnectionLoss loss)
        : DbError(message, statement, code) {
        m_loss = loss;
    }

    // A failure in the driver's and the server's own words, not yet a sentence for
    // the user (every other message of the database layer is one).
    static DbError inDriversWords(const QString& message, const QString& statement, const QString& code) {
        DbError error(message, statement, code);
        error.m_driversWords = true;
        return error;
    }

    const QString& message() const { return m_message; }
    bool driversWords() const { return m_driversWords; }
    const QString& statement() const { return m_statement; }
    // The database's own error code when it gave one (PostgreSQL's SQLSTATE, SQLite's
    // result code); empty for errors of our own.
    const QString& code() const { return m_code; }

    // What a lost connection left of the work; ConnectionLoss::None otherwise.
    ConnectionLoss connectionLoss() const { return m_loss; }

    // A write the database refused by a reference between rows: a row naming no
    // parent row, or a parent's deletion or key change while rows name it (PostgreSQL
    // SQLSTATE 23503, SQLite's extended code 787 or its words, which the schema's
    // triggers give on SQLite too: SQLite's words are never translated, and those
    // the triggers raise are the schema's own). db::isReferenceRefusal()
    // (row_as_read.h) asks this.
    bool refusedByReference() const {
        if (m_code == QLatin1String("23503") || m_code == QLatin1String("787")) return true;
        return m_message.contains(QLatin1String("FOREIGN KEY constraint failed"));
    }

private:
    QString m_message;
    QString m_statement;
    QString m_code;
    ConnectionLoss m_loss = ConnectionLoss::None;
    bool m_driversWords = false;
};

// What the operator is told of a write refused by a reference where the window
// has no words of its own for it: never the database's text.
inline QString referenceRefusalMessage() {
    return QStringLiteral("不能保存：这些数据仍被其他数据引用，或它们引用的数据已经不存在！");
}

}  // namespace folium::db
