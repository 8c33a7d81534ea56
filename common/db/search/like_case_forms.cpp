#include "common/db/search/like_case_forms.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <sqlite3.h>

namespace folium::db {

namespace {

std::u32string lowerOf(char32_t c) {
    const QList<uint> ucs = QString::fromUcs4(&c, 1).toLower().toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

// How SQLite's trigram index folds each of `chars`, asked of an index of its own:
// one text of each character three times, whose trigram at each third place is that
// character's own. Empty when it cannot be asked (every form then counts as its own).
QHash<char32_t, char32_t> trigramFolds(const QList<char32_t>& chars) {
    QHash<char32_t, char32_t> folds;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return folds;
    }
    std::u32string text;
    for (const char32_t c : chars) text.append(3, c);
    const QByteArray utf8 = QString::fromUcs4(text.data(), qsizetype(text.size())).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_exec(h, "create virtual table t using fts5(x, tokenize='trigram'); "
                        "create virtual table v using fts5vocab(t, instance)",
                     nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "insert into t (x) values (?)", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        const bool stored = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        st = nullptr;
        if (stored && sqlite3_prepare_v2(h, "select term, offset from v", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int offset = sqlite3_column_int(st, 1);
                if (offset % 3 != 0 || offset / 3 >= chars.size()) continue;
                const QList<uint> term =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0))
                        .toUcs4();
                if (!term.isEmpty()) folds.insert(chars[offset / 3], char32_t(term.first()));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    if (folds.size() != chars.size()) folds.clear();  // not read whole: trust none of it
    return folds;
}

struct Tables {
    QHash<char32_t, QList<char32_t>> exact;     // lowered code point -> the characters lowering to it alone
    QHash<char32_t, QList<char32_t>> holders;   // code point -> the characters whose longer lowering holds it
    QList<std::u32string> longer;               // the lowerings of more than one code point
    QHash<char32_t, QList<char32_t>> trigram;   // lowered code point -> one of `exact` per trigram fold, where several
};

Tables build() {
    Tables t;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        // Only a character with case lowers to another (İ's lowering is special: its
        // own simple mapping is itself).
        if (QChar::toLower(c) == c && !QChar::isUpper(c) && !QChar::isTitleCase(c)) continue;
        const std::u32string l = lowerOf(c);
        if (l.size() == 1) {
            if (l[0] != c) t.exact[l[0]] << c;
        } else if (l.size() > 1) {
            t.longer << l;
            for (const char32_t part : l)
                if (!t.holders[part].contains(c)) t.holders[part] << c;
        }
    }
    QList<char32_t> probed;
    for (auto it = t.exact.begin(); it != t.exact.end(); ++it) {
        if (lowerOf(it.key()) == std::u32string(1, it.key())) it->prepend(it.key());
        if (it->size() > 1) probed << *it;
    }
    const QHash<char32_t, char32_t> folds = trigramFolds(probed);
    for (auto it = t.exact.cbegin(); it != t.exact.cend(); ++it) {
        if (it->size() < 2) continue;
        QList<char32_t> kinds;
        QList<char32_t> forms;
        for (const char32_t c : *it) {
            const char32_t fold = folds.value(c, c);
            if (!folds.isEmpty() && kinds.contains(fold)) continue;
            kinds << fold;
            forms << c;
        }
        if (forms.size() > 1) t.trigram.insert(it.key(), forms);
    }
    return t;
}

const Tables& tables() {
    static const Tables t = build();
    return t;
}

}  // namespace

std::u32string likeLowered(std::u32string_view text) {
    const QList<uint> ucs = QString::fromUcs4(text.data(), qsizetype(text.size())).toLower().toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

QList<char32_t> likeCaseForms(char32_t lowered) {
    const Tables& t = tables();
    QList<char32_t> forms = t.exact.value(lowered, {lowered});
    if (!forms.contains(lowered) && lowerOf(lowered) == std::u32string(1, lowered)) forms.prepend(lowered);
    for (const char32_t c : t.holders.value(lowered))
        if (!forms.contains(c)) forms << c;
    return forms;
}

QList<bool> partsOfLongerLowerings(std::u32string_view lowered) {
    const size_t n = lowered.size();
    QList<bool> parts(qsizetype(n), false);
    auto mark = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count && i < n; ++i) parts[qsizetype(i)] = true;
    };
    for (const std::u32string& m : tables().longer) {
        const std::u32string_view whole(m);
        // The text within one such character, or holding one whole.
        if (whole.find(lowered) != std::u32string_view::npos) mark(0, n);
        for (size_t at = lowered.find(whole); at != std::u32string_view::npos; at = lowered.find(whole, at + 1))
            mark(at, m.size());
        // Beginning inside one (its last j code points), or ending inside one (its first j).
        for (size_t j = 1; j < m.size() && j <= n; ++j) {
            if (lowered.substr(0, j) == whole.substr(m.size() - j)) mark(0, j);
            if (lowered.substr(n - j) == whole.substr(0, j)) mark(n - j, j);
        }
    }
    return parts;
}

bool withinOneCharacter(char32_t a, char32_t b) {
    const char32_t pair[] = {a, b};
    for (const std::u32string& m : tables().longer)
        if (std::u32string_view(m).find(std::u32string_view(pair, 2)) != std::u32string_view::npos) return true;
    return false;
}

QList<char32_t> trigramCaseForms(char32_t lowered) { return tables().trigram.value(lowered, {lowered}); }

}  // namespace folium::db
