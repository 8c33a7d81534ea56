// Source values into columns: what has no value of the column's type is
// refused with the reason, never cast into one.

#include "readers/import/value_conversion.h"

#include "common/db/schema/table.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

using namespace folium;
using namespace folium::import;

namespace {

// A column named "c" of the given type; length stays 0 unless given, which the text branch treats
// as no limit.
db::Column column(db::ColumnType type, int length = 0) {
    db::Column c;
    c.name = QStringLiteral("c");
    c.type = type;
    c.length = length;
    return c;
}

// The reason of the ValueError thrown by toColumn, or an empty string when the value is accepted.
QString reason(const QVariant& value, const db::Column& c) {
    try {
        toColumn(value, c);
    } catch (const ValueError& e) {
        return e.reason;
    }
    return {};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(ValueConversion, WholeNumbersMustBeWholeAndFitTheColumn) {
    using T = db::ColumnType;
    // A null stored value marks a case that must be refused, and says then holds a fragment the
    // reason must contain.
    const struct {
        QVariant value;
        T type;
        QVariant stored;  // null: refused
        const char* says = "";
    } cases[] = {
        {QVariant(42.0), T::Integer, QVariant(42LL)},
        {QVariant(-32768.0), T::SmallInt, QVariant(-32768LL)},
        {QVariant(32768.0), T::SmallInt, {}, "[32768]超出目标字段的取值范围"},
        {QVariant(3e9), T::Integer, {}, "超出目标字段的取值范围"},
        {QVariant(3e9), T::BigInt, QVariant(3000000000LL)},
        {QVariant("2147483648"), T::Integer, {}, "[2147483648]超出目标字段的取值范围"},
        {QVariant(2.5), T::Integer, {}, "[2.5]不是有效的整数"},
        {QVariant(1e300), T::BigInt, {}, "不是有效的整数"},
        {QVariant(0x1p63), T::BigInt, {}, "不是有效的整数"},  // one past the largest
        {QVariant(-0x1p63), T::BigInt, QVariant(std::numeric_limits<qlonglong>::min())},
        {QVariant(kNaN), T::Integer, {}, "[nan]不是有效的数值"},
        {QVariant(-kInf), T::SmallInt, {}, "不是有效的数值"},
        {QVariant(" 7 "), T::SmallInt, QVariant(7LL)},
    };
    for (const auto& c : cases) {
        // Names the failing value in gtest output.
        SCOPED_TRACE(c.value.toString().toStdString());
        if (c.stored.isNull()) {
            // Containment, not equality, since some cases give only the reason's ending without
            // the bracketed value.
            EXPECT_TRUE(reason(c.value, column(c.type)).contains(QString::fromUtf8(c.says)))
                << reason(c.value, column(c.type)).toStdString();
        } else {
            EXPECT_EQ(toColumn(c.value, column(c.type)), c.stored);
        }
    }
}

TEST(ValueConversion, ANumberThatIsNotFiniteFitsNoColumn) {
    using T = db::ColumnType;
    // Length 20 keeps the text columns from failing on length, so the only cause left is the
    // non-finite number checked before the type switch.
    for (const T type : {T::Text, T::LongText, T::Money, T::Decimal, T::Real, T::Date, T::DateTime, T::Boolean}) {
        for (const double d : {kNaN, kInf}) {
            const QString why = reason(QVariant(d), column(type, 20));
            EXPECT_TRUE(why.endsWith(QStringLiteral("不是有效的数值"))) << int(type) << ": " << why.toStdString();
        }
    }
    // As text (an ISBN handed to its conversion) too.
    EXPECT_THROW(asText(QVariant(kNaN)), ValueError);
    // Bytes are refused by asText itself.
    EXPECT_THROW(asText(QVariant(QByteArray("\x01\x02"))), ValueError);
    // 1.5 comes back in up to 15 significant digits, as written.
    EXPECT_EQ(asText(QVariant(1.5)), "1.5");
}
