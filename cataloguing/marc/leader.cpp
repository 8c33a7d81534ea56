/*
 * Splits leader text into its 13 elements by their fixed positions and widths, joins them back,
 * and replaces each element of the wrong width by its default, so text() gives 24 characters once
 * SetDefaultLeader has run.
 */
#include "cataloguing/marc/leader.h"

#include "common/text/gbk.h"

namespace folium::marc {

QString Leader::defaultValue(int element) {
    static const std::array<const char*, kElements> defaults{
        "00000", "n", "a", "m", " ", " ", "2", "2", "00000", " ", " ", " ", "450 "};
    return QString::fromLatin1(defaults.at(element));
}

void Leader::setText(QStringView text) {
    for (int i = 0; i < kElements; ++i) {
        const int pos = position(i);
        // An element that starts past the end of the text is left empty, and one cut by the end is
        // short: text of 22 characters leaves element 12 with 2 of its 4.
        elements_[i] = pos < text.size() ? text.mid(pos, kWidths[i]).toString() : QString();
    }
}

QString Leader::text() const {
    QString out;
    out.reserve(kLength);
    for (const QString& e : elements_) out += e;
    return out;
}

void Leader::SetDefaultLeader() {
    for (int i = 0; i < kElements; ++i) {
        const QString& e = elements_[i];
        if (e.size() != kWidths[i]) {
            elements_[i] = defaultValue(i);
            continue;
        }
        bool ascii = true;
        for (QChar c : e) ascii = ascii && c.unicode() < 0x80;
        // An element that is the right width in characters is still replaced when its GBK bytes
        // are not that width, so a one-wide element holding a two-byte character falls back to its
        // default.
        if (!ascii && gbk::byteLength(e) != kWidths[i]) elements_[i] = defaultValue(i);
    }
}

}  // namespace folium::marc
