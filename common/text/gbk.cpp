#include "common/text/gbk.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace folium::gbk {
namespace {

constexpr char16_t kEuro = 0x20AC;  // the one character of a single byte above 0x7F (0x80)

// Both directions, filled once from iconv.
struct Tables {
    // The character of lead byte l (0x81-0xFE) and trail byte t: pairs[(l - 0x80) * 256 + t];
    // 0 where the two bytes are no character.
    std::array<char16_t, 128 * 256> pairs{};
    // The two bytes of a character, lead byte high; 0 where GBK has none.
    std::array<uint16_t, 65536> bytes{};

    Tables() {
        iconv_t cd = iconv_open("UTF-16LE", "CP936");
        if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert CP936 to UTF-16LE");
        constexpr int kFirstTrail = 0x40, kTrails = 0xFE - kFirstTrail + 1;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            // All pairs of the lead byte in one run through the converter; a
            // pair that is no character stops it and is stepped over.
            char in[2 * kTrails];
            for (int k = 0; k < kTrails; ++k) {
                in[2 * k] = char(lead);
                in[2 * k + 1] = char(kFirstTrail + k);
            }
            int pair = 0;
            while (pair < kTrails) {
                char16_t u[kTrails];
                char* ip = in + 2 * pair;
                char* op = reinterpret_cast<char*>(u);
                size_t inLeft = size_t(2 * (kTrails - pair)), outLeft = sizeof u;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                const bool stopped = iconv(cd, &ip, &inLeft, &op, &outLeft) == size_t(-1);
                const int consumed = int(ip - (in + 2 * pair));
                const int produced = int(reinterpret_cast<char16_t*>(op) - u);
                if (consumed % 2 != 0 || produced != consumed / 2) {
                    addPair(cd, lead, kFirstTrail + pair);  // not one character a pair: one by one
                    ++pair;
                    continue;
                }
                for (int k = 0; k < produced; ++k) add(lead, kFirstTrail + pair + k, u[k]);
                pair += produced + (stopped ? 1 : 0);
            }
        }
        iconv_close(cd);
    }

    // One character of the basic plane, not one that stands for something
    // else here; the first pair of a character wins.
    void add(int lead, int trail, char16_t u) {
        if (u < 0x80 || isEscapedByte(QChar(u)) || u == kEuro || QChar::isSurrogate(u) || bytes[u] != 0) return;
        pairs[(lead - 0x80) * 256 + trail] = u;
        bytes[u] = uint16_t(lead << 8 | trail);
    }

    void addPair(iconv_t cd, int lead, int trail) {
        char in[2] = {char(lead), char(trail)};
        char16_t u[2] = {};
        char* ip = in;
        char* op = reinterpret_cast<char*>(u);
        size_t inLeft = 2, outLeft = sizeof u;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &inLeft, &op, &outLeft) == size_t(-1) || inLeft != 0 || outLeft != sizeof u - 2) return;
        add(lead, trail, u[0]);
    }
};

// Filled on first use; kept apart so that the look-up below stays small.
[[gnu::noinline]] const Tables& filledTables() {
    static const Tables t;
    return t;
}

inline const Tables& tables() {
    static const Tables& t = filledTables();
    return t;
}

bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Decodes bytes[0, n) to `out` (room for n characters); returns the characters written.
// A lead byte takes the byte after it along, whatever it is, so a run of
// bytes above 0x7F is cut into characters from its first byte: a lead byte
// and the byte after it that form no character are kept as they are and the
// second one is looked at again, within the run.
qsizetype decodeRaw(const unsigned char* p, qsizetype n, char16_t* out) {
    const Tables& t = tables();
    char16_t* o = out;
    qsizetype i = 0;
    while (i < n) {
        // ASCII stretch: copy directly, eight bytes at a time while they are all ASCII.
        for (uint64_t w; i + 8 <= n && (std::memcpy(&w, p + i, 8), (w & 0x8080808080808080ull) == 0); i += 8)
            for (int k = 0; k < 8; ++k) *o++ = p[i + k];
        while (i < n && p[i] < 0x80) *o++ = p[i++];
        if (i >= n) break;
        // The run above 0x7F: characters as long as they are whole.
        while (i < n && p[i] >= 0x80) {
            const unsigned char b = p[i];
            if (!isLead(b) || i + 1 >= n) {  // 0x80, 0xFF, a lead byte at the end
                *o++ = b == 0x80 ? kEuro : char16_t(kEscapeBase + b);
                ++i;
                continue;
            }
            if (const char16_t c = t.pairs[(b - 0x80) * 256 + p[i + 1]]) {
                *o++ = c;
                i += 2;
                continue;
            }
            // A lead byte and a byte after it that form no character. From
            // here the rest of the run is cut into pairs from its start, each
            // lead byte taking the byte after it along; within those bytes an
            // unused lead byte is kept as it is and the byte after it is
            // looked at again.
            qsizetype j = i;
            while (j < n && p[j] >= 0x80) j += (isLead(p[j]) && j + 1 < n) ? 2 : 1;
            while (i < j) {
                const unsigned char x = p[i];
                if (isLead(x) && i + 1 < j) {
                    if (const char16_t c = t.pairs[(x - 0x80) * 256 + p[i + 1]]) {
                        *o++ = c;
                        i += 2;
                        continue;
                    }
                }
                // A trail byte looked at again may be ASCII.
                *o++ = x < 0x80 ? char16_t(x) : x == 0x80 ? kEuro : char16_t(kEscapeBase + x);
                ++i;
            }
            break;
        }
    }
    return o - out;
}

}  // namespace

void decodeInto(QByteArrayView bytes, QString& out) {
    const qsizetype n = bytes.size();
    if (n == 0) {
        if (!out.isDetached())
            out = QString();
        else if (!out.isEmpty())
            out.resize(0);
        return;
    }
    // A character takes at least one byte: room for n, cut to what was decoded.
    if (out.size() != n || !out.isDetached()) out.resize(n);
    const qsizetype count =
        decodeRaw(reinterpret_cast<const unsigned char*>(bytes.data()), n, reinterpret_cast<char16_t*>(out.data()));
    if (count != n) out.resize(count);
}

QString decode(QByteArrayView bytes) {
    QString out;
    decodeInto(bytes, out);
    return out;
}

qsizetype encodeTo(QStringView text, char* out) {
    const Tables& t = tables();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    char* o = out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            *o++ = char(c);
        } else if (const uint16_t b = t.bytes[c]) {
            *o++ = char(b >> 8);
            *o++ = char(b & 0xFF);
        } else if (isEscapedByte(QChar(c))) {
            *o++ = char(c - kEscapeBase);
        } else if (c == kEuro) {
            *o++ = char(0x80);
        } else {
            // A character GBK does not have: one '?', a whole surrogate pair included.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) ++i;
            *o++ = '?';
        }
    }
    return o - out;
}

QByteArray encode(QStringView text) {
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    out.resize(encodeTo(text, out.data()));
    return out;
}

qsizetype byteLength(QStringView text) {
    const Tables& t = tables();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c >= 0x80 && t.bytes[c] != 0) {
            bytes += 2;
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) ++i;
            bytes += 1;
        }
    }
    return bytes;
}

}  // namespace folium::gbk
