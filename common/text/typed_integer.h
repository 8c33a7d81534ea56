#pragma once
// Whole numbers typed into text boxes, read the way the acquisitions and
// periodicals forms read quantities, prices and ids: a 16-bit signed integer,
// a fraction rounded to the nearest whole number with a half going to the even
// neighbour.
//
//   isNumericText(" 2.5 ")     -> true   (blanks around, a sign, digits with at most one point)
//   toInteger16("2.5")         -> 2,  toInteger16("3.5") -> 4,  toInteger16("-0.5") -> 0
//   toInteger16("abc"), ("")   -> throws ConversionError("类型不匹配")
//   toInteger16("40000")       -> throws ConversionError("溢出")
//
// The two messages are what the forms show as the conversion's error description.

#include <QString>
#include <QStringView>

#include <stdexcept>

namespace folium {

inline constexpr char kTypeMismatch[] = "类型不匹配";
inline constexpr char kOverflow[] = "溢出";

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Blanks around, an optional sign, digits with at most one point ("12", "12.",
// ".5", "-3"); at least one digit.
bool isNumericText(QStringView text);

// The text as a 16-bit signed integer (see above). Throws ConversionError.
qint16 toInteger16(QStringView text);

}  // namespace folium
