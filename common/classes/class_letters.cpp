/*
 * Upper-cases the first non-blank character and scans kClassLetters for it, giving its index, or
 * -1 when the text is blank or the letter is not listed.
 */
#include "common/classes/class_letters.h"

namespace folium {

int classIndex(const QString& classNumber) {
    const QString text = classNumber.trimmed();
    if (text.isEmpty()) return -1;
    const QChar letter = text.at(0).toUpper();
    for (int k = 0; k < kClassCount; ++k)
        if (letter == QLatin1Char(kClassLetters[k])) return k;
    return -1;
}

}  // namespace folium
