/*
 * Checks that text is exactly one ISO 2709 record, with its length counted in GBK bytes.
 */
#include "zoom_test_util.h"

#include "common/text/gbk.h"

namespace folium::zoom::test {

bool isIso2709(const QString& text) {
    const int length = leaderLength(text);
    return length > 24 && gbk::byteLength(text) == length && text.endsWith(QChar(29));
}

}  // namespace folium::zoom::test
