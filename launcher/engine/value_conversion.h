#pragma once
// Strict conversions of database values to the launcher's 16-bit integers and
// texts. A value that does not convert throws ConversionError with a description
// fit for a message box.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <stdexcept>

namespace folium::launcher {

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    QString description() const { return m_description; }

private:
    QString m_description;
};

// A whole number that fits in 16 bits (numeric text is accepted, fractions are
// rounded half to even). Null, non-numeric and out-of-range values throw.
std::int16_t toInt16(const QVariant& value, const QString& what);

// A text value; Null throws.
QString toText(const QVariant& value, const QString& what);

}  // namespace folium::launcher
