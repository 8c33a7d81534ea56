#include "quick_check.h"

namespace folium::marcbatch {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

template <typename Text>
bool numeric(const Text& text, qsizetype from, qsizetype count) {
    qsizetype first = from, last = from + count;
    while (first < last && isBlank(char16_t(static_cast<unsigned char>(text[first])))) ++first;
    while (last > first && isBlank(char16_t(static_cast<unsigned char>(text[last - 1])))) --last;
    if (first == last) return false;
    for (qsizetype i = first; i < last; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

template <typename Text>
bool check(const Text& text) {
    const qsizetype n = text.size();
    if (n < 17) return false;
    return numeric(text, 0, 5) && numeric(text, 12, 5) && text[n - 1] == 0x1D && text[n - 2] == 0x1E;
}

}  // namespace

bool QuickCheckRecord(QByteArrayView record) { return check(record); }

bool QuickCheckRecord(QStringView record) {
    // Only ASCII positions are tested, so the characters compare as their codes.
    const qsizetype n = record.size();
    if (n < 17) return false;
    auto num = [&](qsizetype from) {
        qsizetype first = from, last = from + 5;
        while (first < last && isBlank(record[first].unicode())) ++first;
        while (last > first && isBlank(record[last - 1].unicode())) --last;
        if (first == last) return false;
        for (qsizetype i = first; i < last; ++i)
            if (record[i] < u'0' || record[i] > u'9') return false;
        return true;
    };
    return num(0) && num(12) && record[n - 1] == u'\x1D' && record[n - 2] == u'\x1E';
}

}  // namespace folium::marcbatch
