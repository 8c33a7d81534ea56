#pragma once
// Helpers shared by the component's tests.

#include "zoom/zoom_error.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Lets test failures show Qt text as text.
#include "common/testing/qt_printers.h"

namespace folium::zoom::test {

// Runs `call`, which must raise ZoomError, and returns the error.
template <typename Call>
ZoomError raised(Call call) {
    try {
        call();
    } catch (const ZoomError& e) {
        return e;
    }
    ADD_FAILURE() << "no ZoomError raised";
    return ZoomError(0, {}, {});
}

// The leader's record length of ISO 2709 text (-1 when it has none).
inline int leaderLength(const QString& text) {
    bool ok = false;
    const int length = text.left(5).toInt(&ok);
    return ok ? length : -1;
}

// True when the text is one ISO 2709 record: its GBK byte count is the
// leader's record length and it ends with the record terminator.
bool isIso2709(const QString& text);

}  // namespace folium::zoom::test

namespace folium::zoom {

// Checks number, code, description and source of a component error.
inline void expectError(const ZoomError& e, int code, const char* source) {
    EXPECT_EQ(e.number(), qint32(code - 2147221404LL));
    EXPECT_EQ(e.code(), code);
    EXPECT_EQ(e.description(), QStringLiteral("Unknown error code: %1").arg(code));
    EXPECT_EQ(e.source(), QString::fromLatin1(source));
}

}  // namespace folium::zoom
