/*
 * Hashes and checks operator passwords in libsodium's argon2id string format, and falls back to
 * unscrambling for values in the older scrambled form. The calls that hash or verify first run
 * libsodium's one-time initialisation. The password text is held in a buffer that is wiped when it
 * goes out of scope. checkPassword combines both paths and reports when the stored value should be
 * replaced by a fresh hash.
 */
#include "common/auth/password_hash.h"

#include "common/auth/scramble.h"
#include "common/text/blanks.h"

#include <QByteArray>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

namespace folium::auth {
namespace {

void ensureSodium() {
    static std::once_flag once;
    // call_once runs the initialisation once across threads; if the lambda throws, the flag stays
    // unset, so a later call tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    });
}

using text::trimBlanks;

// The password's bytes, wiped when they go out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    // The UTF-8 bytes are overwritten before the QByteArray releases its buffer.
    ~SecretBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

constexpr char kArgon2id[] = "$argon2id$";
constexpr char kArgon2i[] = "$argon2i$";

}  // namespace

QString hashPassword(const QString& plain) {
    ensureSodium();
    const SecretBytes secret(trimBlanks(plain));
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hash failed (out of memory)");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String(kArgon2id)) || stored.startsWith(QLatin1String(kArgon2i));
}

bool verifyPassword(const QString& typed, const QString& storedHash) {
    // A value without an argon2 prefix, such as scrambled text, is rejected before libsodium sees
    // it.
    if (!isPasswordHash(storedHash)) return false;
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    const SecretBytes secret(typed);
    return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
}

PasswordCheck checkPassword(const QString& typed, const QString& stored) {
    if (isPasswordHash(stored)) {
        if (!verifyPassword(typed, stored)) return PasswordCheck::Rejected;
        const QByteArray hash = stored.toLatin1();
        // Accepted only for argon2id at the interactive limits; an argon2i hash, or one made with
        // other limits, makes needs_rehash return nonzero and asks the caller to rehash.
        const bool current = stored.startsWith(QLatin1String(kArgon2id)) &&
                             crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                            crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
        return current ? PasswordCheck::Accepted : PasswordCheck::AcceptedNeedsRehash;
    }
    // The older scrambled form: unscramble and compare with the text as typed.
    QString scrambled = stored;
    // user_pm trims and unscrambles the copy, but the typed text is compared untrimmed: a stored
    // "bdf" unscrambles to "abc", which matches only "abc" exactly.
    return user_pm(scrambled) == typed ? PasswordCheck::AcceptedNeedsRehash : PasswordCheck::Rejected;
}

}  // namespace folium::auth
