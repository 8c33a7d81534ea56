/*
 * Checks whether a text looks like one MARC record. One template serves both byte and UTF-16
 * input, reading each position as its code.
 */
#include "quick_check.h"

namespace folium::marcbatch {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Only ASCII positions are tested, so a byte and a character compare as their codes.
char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }
char16_t unit(QChar c) { return c.unicode(); }

template <typename Text>
bool numeric(const Text& text, qsizetype from, qsizetype count) {
    // The range is trimmed from both ends: "  12 " leaves "12" and passes, while five blanks leave
    // nothing and fail.
    qsizetype first = from, last = from + count;
    while (first < last && isBlank(unit(text[first]))) ++first;
    while (last > first && isBlank(unit(text[last - 1]))) --last;
    if (first == last) return false;
    for (qsizetype i = first; i < last; ++i)
        if (unit(text[i]) < u'0' || unit(text[i]) > u'9') return false;
    return true;
}

template <typename Text>
bool check(const Text& text) {
    const qsizetype n = text.size();
    // The second numeric run reads indexes 12 to 16, so a text needs at least 17 characters.
    if (n < 17) return false;
    return numeric(text, 0, 5) && numeric(text, 12, 5) && unit(text[n - 1]) == 0x1D && unit(text[n - 2]) == 0x1E;
}

}  // namespace

bool QuickCheckRecord(QByteArrayView record) { return check(record); }

bool QuickCheckRecord(QStringView record) { return check(record); }

}  // namespace folium::marcbatch
