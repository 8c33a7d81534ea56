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
    explicit DbError(const QString& message, const QString& statement = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement) {}

    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

}  // namespace folium::db
