/*
 * Tests password hashing and checking. Hashes are salted argon2id, and typed text is compared
 * exactly while the stored password is trimmed. Scrambled values are accepted with a request to
 * rehash, and hashes made with weaker limits are flagged for rehashing.
 */
#include "common/auth/password_hash.h"

#include "common/auth/scramble.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace folium::auth;

TEST(PasswordHash, HashIsSaltedArgon2id) {
    const QString a = hashPassword("secret");
    const QString b = hashPassword("secret");
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_TRUE(isPasswordHash(a));
    // The two hashes of the same text differ because each carries its own random salt, yet both
    // verify.
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword("secret", a));
    EXPECT_TRUE(verifyPassword("secret", b));
}

TEST(PasswordHash, TypedTextIsCheckedAsTyped) {
    // hashPassword trims the blanks before hashing, so only the trimmed text verifies.
    const QString stored = hashPassword(QString::fromUtf16(u" 中文pw "));  // stored without its blanks
    EXPECT_TRUE(verifyPassword(QString::fromUtf16(u"中文pw"), stored));
    EXPECT_FALSE(verifyPassword(QString::fromUtf16(u"中文pw "), stored));
    EXPECT_FALSE(verifyPassword(QString::fromUtf16(u"中文PW"), stored));
    EXPECT_FALSE(verifyPassword("", stored));
    // "bdf" lacks the argon2 prefix, so verifyPassword refuses it without trying to unscramble.
    EXPECT_FALSE(verifyPassword("bdf", "bdf"));  // a scrambled value is no hash
}

TEST(PasswordHash, CheckHashesAndOlderScrambledPasswords) {
    const QString hash = hashPassword("abc");
    QString chinese = QString::fromUtf16(u"中文");
    const QString scrambledChinese = User_jm(chinese);
    struct Case {
        const char* what;
        QString typed, stored;
        PasswordCheck expected;
    };
    // In "bdf", character i is shifted up by i: a+1, b+2 and c+3 give b, d and f. Typing the
    // stored text itself unscrambles to something else and fails.
    const Case cases[] = {
        {"hash, right", "abc", hash, PasswordCheck::Accepted},
        {"hash, wrong", "abd", hash, PasswordCheck::Rejected},
        {"hash, trailing blank", "abc ", hash, PasswordCheck::Rejected},
        {"scrambled, right", "abc", "bdf", PasswordCheck::AcceptedNeedsRehash},
        {"scrambled, stored with blanks", "abc", " bdf ", PasswordCheck::AcceptedNeedsRehash},
        {"scrambled, trailing blank typed", "abc ", "bdf", PasswordCheck::Rejected},
        {"scrambled, case differs", "ABC", "bdf", PasswordCheck::Rejected},
        {"scrambled, the scrambled text typed", "bdf", "bdf", PasswordCheck::Rejected},
        {"scrambled, Chinese", QString::fromUtf16(u"中文"), scrambledChinese, PasswordCheck::AcceptedNeedsRehash},
        {"empty stored, empty typed", "", "", PasswordCheck::AcceptedNeedsRehash},
        {"empty stored, something typed", "x", "", PasswordCheck::Rejected},
    };
    for (const Case& c : cases) EXPECT_EQ(checkPassword(c.typed, c.stored), c.expected) << c.what;
}

TEST(PasswordHash, HashWithWeakerLimitsAsksForRehash) {
    ASSERT_GE(sodium_init(), 0);
    char weak[crypto_pwhash_STRBYTES];
    // Made directly with libsodium's minimum limits, so the prefix is argon2id, but needs_rehash
    // reports that the limits differ from the interactive ones.
    ASSERT_EQ(crypto_pwhash_str(weak, "abc", 3, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    EXPECT_EQ(checkPassword("abc", QString::fromLatin1(weak)), PasswordCheck::AcceptedNeedsRehash);
    // A wrong password is still rejected, because the rehash test runs only after verification
    // succeeds.
    EXPECT_EQ(checkPassword("abd", QString::fromLatin1(weak)), PasswordCheck::Rejected);
}
