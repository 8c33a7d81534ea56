// The call number shown for a copy, with and without a volume.
#include "common/text/call_number.h"

#include <gtest/gtest.h>

namespace folium::text {
namespace {

// The table fixes how copyCallNumber joins the two: a volume that is blank after trimming adds
// nothing, any other follows a slash, a missing call number still leaves "/上", and only both empty
// give null.
TEST(CopyCallNumber, TheVolumeFollowsOnlyWhenThereIsOne) {
    const struct {
        QVariant callNumber;
        QVariant volume;
        QVariant shown;
    } cases[] = {
        {QStringLiteral("K825"), QStringLiteral("上"), QStringLiteral("K825/上")},
        {QStringLiteral("K825"), QStringLiteral(" 2 "), QStringLiteral("K825/2")},
        {QStringLiteral("K825"), QStringLiteral(""), QStringLiteral("K825")},
        {QStringLiteral("K825"), QStringLiteral("  "), QStringLiteral("K825")},
        {QStringLiteral("K825"), QVariant(), QStringLiteral("K825")},
        {QVariant(), QStringLiteral("上"), QStringLiteral("/上")},
        {QStringLiteral(""), QStringLiteral("上"), QStringLiteral("/上")},
        {QVariant(), QStringLiteral(""), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callNumber.toString().toStdString() + " | " + c.volume.toString().toStdString());
        const QVariant shown = copyCallNumber(c.callNumber, c.volume);
        // Null-ness is checked on its own because a null QVariant and an empty string both read as
        // an empty QString, so the last row would pass either way.
        EXPECT_EQ(shown.isNull(), c.shown.isNull());
        EXPECT_EQ(shown.toString(), c.shown.toString());
    }
}

}  // namespace
}  // namespace folium::text
