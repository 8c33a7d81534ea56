#pragma once
// ISBN conversion: EAN-13 and plain ISBN-10 to the hyphenated ISBN-10 that the
// catalogue stores (group-publisher-title-check).
//
//   IsbnCheckDigit(text)         ISBN-10 check character ("0".."9" or "X") of the
//                                first nine characters read ("-" stepped over);
//                                text is trimmed in place
//   MatchIsbnPrefix(prefix, isbn) the positions of the prefix's hyphens as a digit
//                                string ("7-04-" -> "25"), or "00" when the prefix's
//                                digits do not begin the ISBN
//   CVT_ISBN(db, text)           13-character EAN -> hyphenated ISBN-10 through the
//                                routine sel_isbn; text trimmed in place; other
//                                lengths and text with "-" come back unchanged;
//                                unknown prefix: notice "ISBN无法转换，请用手工输入！"
//                                and empty text; failure: "CVT_ISBN错误：" + reason
//   CVTISBN(db, text)            9-, 10- or 13-character ISBN hyphenated with the
//                                prefixes of chuban (first matching row, the
//                                longest prefixes first, one length in character
//                                order); text trimmed and a 13-character one
//                                replaced by its nine ISBN digits; failure:
//                                "CVTISBN:" + reason and the text as trimmed
//   sel_isbn (stored routine)    @isbn (13 characters) -> one row, one column: the
//                                longest well-formed prefix of chuban whose digits
//                                begin the ISBN's nine digits, followed by its digit
//                                count ("7-04-3"); "0" when none matches
//   registerIsbnRoutines(reg)    adds sel_isbn to a procedure registry

#include "common/notice/notice.h"

#include <QString>

namespace folium::db {
class Database;
class ProcedureRegistry;
}

namespace folium::isbn {

inline constexpr const char* kIsbnUnknownPrefix = "ISBN无法转换，请用手工输入！";

QString IsbnCheckDigit(QString& text);
// Whether the text is one whole ISBN: 13 digits, or 10 with X as the last, with
// hyphens or blanks between them (the check digit is not checked).
bool isWholeIsbn(const QString& text);
QString MatchIsbnPrefix(const QString& prefix, const QString& isbn);
Outcome<QString> CVT_ISBN(db::Database& db, QString& text);
Outcome<QString> CVTISBN(db::Database& db, QString& text);

void registerIsbnRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::isbn
