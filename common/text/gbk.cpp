#include "text/gbk.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace folium::gbk {
namespace {

// One converter per direction and thread; iconv_open is far too slow to call per string.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        return cd_;
    }

private:
    iconv_t cd_;
};

iconv_t toUnicode() {
    thread_local Converter c("UTF-16LE", "CP936");
    return c.get();
}
iconv_t fromUnicode() {
    thread_local Converter c("CP936", "UTF-16LE");
    return c.get();
}

// Encodes a run of characters without escaped bytes.
void encodeRun(const char16_t* data, qsizetype count, QByteArray& out) {
    if (count == 0) return;
    iconv_t cd = fromUnicode();
    char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
    size_t inLeft = size_t(count) * 2;
    while (inLeft > 0) {
        char buf[1024];
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, o - buf);
        if (r == size_t(-1) && errno == EILSEQ) {
            // A character GBK does not have: one '?', skipping a whole surrogate pair
            // (a lone surrogate is skipped alone, keeping the character after it).
            const char16_t* u = reinterpret_cast<const char16_t*>(in);
            const bool pair = inLeft >= 4 && QChar::isHighSurrogate(u[0]) && QChar::isLowSurrogate(u[1]);
            const size_t skip = pair ? 4 : 2;
            in += skip;
            inLeft -= skip;
            out.append('?');
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (r == size_t(-1) && errno == EINVAL) {
            out.append('?');  // a lone high surrogate at the end
            break;
        }
    }
}

}  // namespace

QByteArray encode(QStringView text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) continue;  // ASCII is handled with its run
        if (isEscapedByte(QChar(c))) {
            encodeRun(p + runStart, i - runStart, out);
            out.append(char(c - kEscapeBase));
            runStart = i + 1;
        }
    }
    // Fast path: pure ASCII needs no converter.
    bool ascii = true;
    for (qsizetype i = runStart; i < n && ascii; ++i) ascii = p[i] < 0x80;
    if (ascii) {
        for (qsizetype i = runStart; i < n; ++i) out.append(char(p[i]));
    } else {
        encodeRun(p + runStart, n - runStart, out);
    }
    return out;
}

QString decode(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // ASCII stretch: copy directly.
        qsizetype j = i;
        while (j < n && static_cast<unsigned char>(p[j]) < 0x80) ++j;
        for (qsizetype k = i; k < j; ++k) out.append(QChar(char16_t(p[k])));
        i = j;
        if (i >= n) break;
        // Non-ASCII stretch: let iconv take as much as it can. A lead byte (0x81-0xFE)
        // takes the byte after it along, whatever it is; 0x80 (the euro sign) and 0xFF
        // stand alone, so the stretch never ends inside a character.
        while (j < n && static_cast<unsigned char>(p[j]) >= 0x80) {
            const auto b = static_cast<unsigned char>(p[j]);
            j += (b != 0x80 && b != 0xFF && j + 1 < n) ? 2 : 1;
        }
        iconv_t cd = toUnicode();
        char* in = const_cast<char*>(p + i);
        size_t inLeft = size_t(j - i);
        while (inLeft > 0) {
            char16_t buf[512];
            char* o = reinterpret_cast<char*>(buf);
            size_t oLeft = sizeof buf;
            size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
            out.append(QStringView(buf, (reinterpret_cast<char16_t*>(o) - buf)));
            if (r == size_t(-1) && (errno == EILSEQ || errno == EINVAL)) {
                // Not a GBK character: keep the single byte and go on after it.
                out.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(*in))));
                ++in;
                --inLeft;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        i = j;
    }
    return out;
}

qsizetype byteLength(QStringView text) {
    qsizetype n = 0;
    bool allSimple = true;
    for (QChar c : text) {
        if (c.unicode() < 0x80 || isEscapedByte(c)) {
            ++n;
        } else {
            allSimple = false;
            break;
        }
    }
    if (allSimple) return n;
    return encode(text).size();
}

}  // namespace folium::gbk
