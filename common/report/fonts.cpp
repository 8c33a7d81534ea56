/*
 * Chooses the font families a report prints with. A face counts as Chinese if its name holds a Han
 * character or is a known Latin name of a Chinese font. Such a face is swapped for an installed
 * Noto CJK face of the same style, serif or sans. Every printed font also lists the CJK serif face
 * after its own face, as a fallback. Other faces pass through trimmed.
 */
#include "common/report/fonts.h"

#include <QFontDatabase>

namespace folium::report {

namespace {

// Matched by isChineseFace against the trimmed face, ignoring case.
const QStringList& chineseLatinNames()
{
    static const QStringList names{
        QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("SimHei"),
        QStringLiteral("KaiTi"), QStringLiteral("KaiTi_GB2312"), QStringLiteral("FangSong"),
        QStringLiteral("FangSong_GB2312"), QStringLiteral("Microsoft YaHei"), QStringLiteral("MingLiU"),
        QStringLiteral("PMingLiU"), QStringLiteral("STSong"), QStringLiteral("STHeiti"),
    };
    return names;
}

// Matched by substring, so "微软雅黑" counts as sans through "黑".
bool isSansFace(const QString& face)
{
    static const QStringList sans{QStringLiteral("黑"), QStringLiteral("雅黑"), QStringLiteral("SimHei"),
                                  QStringLiteral("YaHei"), QStringLiteral("Heiti")};
    for (const QString& s : sans)
        if (face.contains(s, Qt::CaseInsensitive))
            return true;
    return false;
}

// The first of the families that is installed, or an empty text.
QString firstInstalled(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : families)
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
    return {};
}

// Looked up once: the fonts installed do not change while a program runs.
QString cjkFace(bool sans)
{
    static const QString serif = QStringLiteral("Noto Serif CJK SC");
    static const QString sansFace = QStringLiteral("Noto Sans CJK SC");
    // Each prefers its own style and falls back to the other. It is empty when neither Noto face
    // is installed, and then printFace keeps the face it was given.
    static const QString forSerif = firstInstalled({serif, sansFace});
    static const QString forSans = firstInstalled({sansFace, serif});
    return sans ? forSans : forSerif;
}

}  // namespace

bool isChineseFace(const QString& face)
{
    const QString f = face.trimmed();
    for (QChar c : f)
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            return true;
    return chineseLatinNames().contains(f, Qt::CaseInsensitive);
}

QString printFace(const QString& face)
{
    if (!isChineseFace(face))
        return face.trimmed();
    const QString cjk = cjkFace(isSansFace(face));
    return cjk.isEmpty() ? face.trimmed() : cjk;
}

QFont printFont(const Font& font)
{
    QFont f;
    const QString face = printFace(font.face);
    const QString cjk = cjkFace(false);
    // For example, "Arial" gives {"Arial", "Noto Serif CJK SC"}. A face that already is the serif
    // CJK face is not listed twice.
    f.setFamilies(cjk.isEmpty() || cjk == face ? QStringList{face} : QStringList{face, cjk});
    // A size of zero or less prints at 9 points.
    f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 9);
    f.setBold(font.bold);
    return f;
}

}  // namespace folium::report
