#pragma once
// The one exception type of the database layer.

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

    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    // The database's own error code when it gave one (PostgreSQL's SQLSTATE, SQLite's
    // result code); empty for errors of our own.
    const QString& code() const { return m_code; }

private:
    QString m_message;
    QString m_statement;
    QString m_code;
};

}  // namespace folium::db
