#pragma once
// The main classes the statistics count and the class patterns of para.flh1 list:
// the 22 letters of the Chinese Library Classification's main classes, "A" to "Z"
// without L, M, W and Y, in alphabetical order.
//
//   kClassLetters[k]                 the letter of class k (0 … 21)
//   classIndex(" i247.5")  -> 8      the class of a class number: its first
//                                    non-blank character, upper-cased; -1 when
//                                    that is no main-class letter or the text is blank

#include <QString>

namespace folium {

inline constexpr char kClassLetters[] = "ABCDEFGHIJKNOPQRSTUVXZ";
inline constexpr int kClassCount = 22;

int classIndex(const QString& classNumber);

}  // namespace folium
