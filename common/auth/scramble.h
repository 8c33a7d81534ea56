#pragma once
// The scrambled password form: character i (counting from 1) of the password,
// taken without blanks at either end, is replaced by the character whose code
// in the Chinese code page (GBK) is i higher; unscrambling takes i off again.
//
// Operator passwords are no longer stored this way (see password_hash.h), but
// databases brought over from older installations still hold it, and the
// Z39.50 server passwords, which must be sent to the server, keep it.
//
// A code is the character's GBK value: a one-byte character its byte, a
// two-byte character lead byte * 256 + trail byte. A shifted code that is no
// character of the code page is kept as a private-use character
// (U+F0000 + code), so unscrambling always gives back what was scrambled.

#include <QString>

namespace folium::auth {

// Returns the scrambled form of `text`; `text` itself is left trimmed of blanks.
QString User_jm(QString& text);

// Returns the plain form of scrambled `text`; `text` itself is left trimmed of blanks.
QString user_pm(QString& text);

}  // namespace folium::auth
