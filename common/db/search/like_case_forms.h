#pragma once
// The characters that SQLite's like (sqlite_functions.h) takes for one another, for
// the look-ups of text_search.h through SQLite's indexes of the texts as they stand.
//
// Like compares the pattern and the text in lower case (QString::toLower), one
// character at a time: a character of the pattern stands for every character whose
// lower case is the same ("ä" for "Ä", "ⅱ" for "Ⅱ", "ａ" for "Ａ", "ß" for "ẞ", "k" for
// the Kelvin sign). A few characters lower to more than one ("İ" to "i" and a combining
// dot above), so a part of a lowered pattern may stand inside one of them.
//
// The texts here are in code points, lowered first:
//   std::u32string lowered = likeLowered(U"Ärger");        // U"ärger"
//   likeCaseForms(U'ä')                                      // {ä, Ä}
//   likeCaseForms(U'i')                                      // {i, I, İ}
//   trigramCaseForms(U'ა')                                   // {ა, Ა}: the trigram index tells them apart

#include <QList>

#include <string>

namespace folium::db {

// The text in lower case, as like compares it.
std::u32string likeLowered(std::u32string_view text);

// Every character whose lower case holds the code point `lowered` (a character in
// lower case, or a part of a longer lowering): itself where it is its own lower case.
QList<char32_t> likeCaseForms(char32_t lowered);

// Which code points of `lowered` (a lowered text) may stand for a part of the lower
// case of one character that lowers to more than one: where the text may begin or end
// inside such a character, or hold it whole. The others each stand for one character
// of likeCaseForms() whose lower case is that code point alone.
QList<bool> partsOfLongerLowerings(std::u32string_view lowered);

// Whether `a` then `b` may both stand inside the lower case of one character.
bool withinOneCharacter(char32_t a, char32_t b);

// The characters whose lower case is the code point `lowered` alone, one for each
// form that SQLite's trigram index (FTS5's own case folding) tells apart: a phrase of
// one of each finds every text that like finds. Only `lowered` itself for most.
QList<char32_t> trigramCaseForms(char32_t lowered);

}  // namespace folium::db
