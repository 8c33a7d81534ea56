/*
 * Rewrites the text maps inside a PDF's bytes so that radicals map back to the ideographs sharing
 * their glyph. mendRadicalsInTextMaps finds each begincmap to endcmap span and hands it to
 * mendMap, which tracks whether it is inside bfrange or bfchar entries and replaces each target
 * code point found in radicalIdeographs. Four hex digits replace four, so the byte length and
 * every offset after a change stay the same.
 */
#include "common/report/pdf_text_map.h"

#include "common/report/fonts.h"

#include <QByteArrayView>
#include <QHash>
#include <QRawFont>

namespace folium::report {

namespace {

constexpr char16_t kFirstRadical = 0x2E80;
constexpr char16_t kLastRadical = 0x2FDF;

// Radical -> the ideograph the installed CJK font draws with the same glyph.
const QHash<char16_t, char16_t>& radicalIdeographs()
{
    // Built once, on first use, from the font printFont gives for a default Font; if that font
    // cannot be loaded the map is empty and nothing changes.
    static const QHash<char16_t, char16_t> map = [] {
        QHash<char16_t, char16_t> m;
        const QRawFont font = QRawFont::fromFont(printFont(Font{}));
        if (!font.isValid())
            return m;
        QString ideographs;
        for (char16_t u = 0x4E00; u <= 0x9FFF; ++u)
            ideographs.append(QChar(u));
        QString radicals;
        for (char16_t r = kFirstRadical; r <= kLastRadical; ++r)
            radicals.append(QChar(r));
        const QList<quint32> ideographGlyphs = font.glyphIndexesForString(ideographs);
        const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
        QHash<quint32, char16_t> byGlyph;
        // Glyph 0 means no glyph; when several ideographs share a glyph, the lowest code point
        // keeps it.
        for (qsizetype i = 0; i < ideographGlyphs.size(); ++i)
            if (ideographGlyphs[i] != 0 && !byGlyph.contains(ideographGlyphs[i]))
                byGlyph.insert(ideographGlyphs[i], char16_t(0x4E00 + i));
        for (qsizetype i = 0; i < radicalGlyphs.size(); ++i)
            if (radicalGlyphs[i] != 0 && byGlyph.contains(radicalGlyphs[i]))
                m.insert(char16_t(kFirstRadical + i), byGlyph.value(radicalGlyphs[i]));
        return m;
    }();
    return map;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// One map's entries: "<code> <code> [<u> …]" or "<code> <code> <u>" between
// beginbfrange and endbfrange, "<code> <u>" between beginbfchar and endbfchar.
// Only the code points after the leading codes are looked at.
int mendMap(QByteArray& pdf, qsizetype from, qsizetype to)
{
    const auto startsAt = [&pdf](qsizetype i, QByteArrayView word) {
        return QByteArrayView(pdf).sliced(i).startsWith(word);
    };
    int changed = 0;
    int codesPerEntry = 0;  // 0: outside the entries
    int codes = 0;          // leading codes of the entry still to skip
    qsizetype i = from;
    while (i < to) {
        if (startsAt(i, "beginbfrange")) {
            codesPerEntry = 2;
        } else if (startsAt(i, "beginbfchar")) {
            codesPerEntry = 1;
        } else if (startsAt(i, "endbf")) {
            codesPerEntry = 0;
        } else if (pdf[i] == '\n') {
            // Each new line starts an entry, so its leading source codes are skipped again: two in
            // a bfrange, one in a bfchar.
            codes = codesPerEntry;
        } else if (pdf[i] == '<' && i + 5 < to && pdf[i + 5] == '>' && isHex(pdf[i + 1]) && isHex(pdf[i + 2])
                   && isHex(pdf[i + 3]) && isHex(pdf[i + 4])) {
            if (codes > 0) {
                --codes;
            } else if (codesPerEntry > 0) {
                const char16_t u = char16_t(pdf.mid(i + 1, 4).toUShort(nullptr, 16));
                const auto it = radicalIdeographs().constFind(u);
                if (it != radicalIdeographs().constEnd()) {
                    // The ideographs lie between 4E00 and 9FFF, so the new text is always four hex
                    // digits, in upper case.
                    pdf.replace(i + 1, 4, QByteArray::number(it.value(), 16).toUpper());
                    ++changed;
                }
            }
            i += 6;
            continue;
        }
        ++i;
    }
    return changed;
}

}  // namespace

int mendRadicalsInTextMaps(QByteArray& pdf)
{
    int changed = 0;
    qsizetype at = 0;
    while ((at = pdf.indexOf("begincmap", at)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        // Without a closing endcmap the scan stops.
        if (end < 0)
            break;
        changed += mendMap(pdf, at, end);
        at = end;
    }
    return changed;
}

}  // namespace folium::report
