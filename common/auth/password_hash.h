#pragma once
// Operator passwords as stored in "user".yhmm: a salted, slow argon2id hash
// (libsodium's crypto_pwhash_str format, interactive limits).
//
// A stored value that is not such a hash is a password in the older scrambled
// form (scramble.h) from a database brought over from elsewhere: it is checked
// by unscrambling, and the caller then stores the password as a hash instead.
//
// As with the scrambled form, the stored password is made from the password
// without blanks at either end, while a typed password is checked as typed: a
// password typed with a blank at either end does not match.

#include <QString>

namespace folium::auth {

// The argon2id hash of `plain` without blanks at either end. Throws
// std::runtime_error when no hash can be made (out of memory).
QString hashPassword(const QString& plain);

// Whether `stored` is a password hash (and not the older scrambled form).
bool isPasswordHash(const QString& stored);

// Whether `typed`, exactly as typed, is the password of the hash `storedHash`.
bool verifyPassword(const QString& typed, const QString& storedHash);

enum class PasswordCheck {
    Rejected,             // wrong password
    Accepted,             // right password, stored as a current hash
    AcceptedNeedsRehash,  // right password, but stored in the older form (or with old
                          // hash limits): store hashPassword(typed) in its place now
};

// Checks a typed password against the stored value, hash or scrambled form.
PasswordCheck checkPassword(const QString& typed, const QString& stored);

}  // namespace folium::auth
