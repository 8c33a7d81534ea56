#pragma once
// The one exception type of the report engine: a section, control or field that
// the report or its data source lacks, a property a control does not have, or a
// data source the engine refuses. message() is the text the caller shows.

#include <QString>
#include <stdexcept>

namespace folium::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace folium::report
