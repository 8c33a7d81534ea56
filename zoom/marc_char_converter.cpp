/*
 * Builds the character converters on YAZ's iconv. IconvDecoder owns one conversion descriptor to
 * UTF-8 and decodes a whole byte array strictly, throwing CharConversionError at the first invalid
 * or incomplete sequence. IconvMarcCharConverter holds two decoders: one for the default coding
 * (MARC8 or GBK) and one for UTF-8. A process-wide factory, guarded by a mutex, decides what
 * NewMarcCharConverter returns; with no factory set it makes a GBK converter.
 */
#include "zoom/marc_char_converter.h"

#include <yaz/yaz-iconv.h>

#include <mutex>
#include <string>

namespace folium::zoom {

namespace {

// Converts to UTF-8 with YAZ's iconv, which knows MARC-8 and hands other
// sets to the system's iconv.
class IconvDecoder {
public:
    // If the open fails the constructor throws, so the destructor never runs and never closes a
    // null descriptor.
    explicit IconvDecoder(const char* from) : from_(from), cd_(yaz_iconv_open("UTF-8", from)) {
        if (!cd_) throw CharConversionError(std::string("no converter from ") + from + " to UTF-8");
    }
    ~IconvDecoder() { yaz_iconv_close(cd_); }
    IconvDecoder(const IconvDecoder&) = delete;
    IconvDecoder& operator=(const IconvDecoder&) = delete;

    QString decode(const QByteArray& bytes) {
        // The descriptor is reused by every decode, so state left by the previous call must not
        // leak into this one.
        yaz_iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
        QByteArray out;
        char buffer[1024];
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        while (inLeft > 0) {
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            // yaz_iconv advances `in`, lowers `inLeft` and fills the buffer from `o`; what was
            // converted is kept even when it fails.
            const size_t r = yaz_iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buffer, o - buffer);
            if (r != size_t(-1)) continue;
            const int error = yaz_iconv_error(cd_);
            // E2BIG only means the 1024-byte buffer was full; it was just appended, so the loop
            // goes on with it empty.
            if (error == YAZ_ICONV_E2BIG) continue;
            // The 1-based position of the first byte not converted: 10 bytes with 3 left gives
            // byte 8.
            const qsizetype at = bytes.size() - qsizetype(inLeft) + 1;
            throw CharConversionError((error == YAZ_ICONV_EINVAL ? "incomplete " : "invalid ") +
                                      from_ + " byte sequence at byte " + std::to_string(at));
        }
        // What the converter kept back (MARC-8 combining marks) comes out now.
        for (;;) {
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            const size_t r = yaz_iconv(cd_, nullptr, nullptr, &o, &oLeft);
            out.append(buffer, o - buffer);
            // Flushing repeats only while the buffer overflows; any other result ends it.
            if (r == size_t(-1) && yaz_iconv_error(cd_) == YAZ_ICONV_E2BIG) continue;
            break;
        }
        return QString::fromUtf8(out);
    }

private:
    std::string from_;
    yaz_iconv_t cd_;
};

class IconvMarcCharConverter : public MarcCharConverter {
public:
    // The Unicode side is always UTF-8, whatever the default coding.
    explicit IconvMarcCharConverter(const char* defaultCoding)
        : default_(defaultCoding), unicode_("UTF-8") {}

    MarcCharacterSet CharacterSet(qint32 number) override { return MarcCharacterSet{number}; }
    // Both codings are fixed when the converter is made: nothing to prepare.
    void UseCharacterSets(const MarcCharacterSet&, const MarcCharacterSet&, qint32) override {}
    QString DecodeDefault(const QByteArray& bytes) override { return default_.decode(bytes); }
    QString DecodeUnicode(const QByteArray& bytes) override { return unicode_.decode(bytes); }

private:
    // Members are built in declaration order; if unicode_ fails to open, default_ is destroyed
    // again.
    IconvDecoder default_;
    IconvDecoder unicode_;
};

std::mutex gFactoryMutex;
MarcCharConverterFactory gFactory;

}  // namespace

std::unique_ptr<MarcCharConverter> CreateMarcCharConverter(MarcCharset charset) {
    // Marc8 gives "MARC8"; every other value gives "GBK".
    return std::make_unique<IconvMarcCharConverter>(charset == MarcCharset::Marc8 ? "MARC8" : "GBK");
}

void SetMarcCharConverterFactory(MarcCharConverterFactory factory) {
    std::lock_guard lock(gFactoryMutex);
    gFactory = std::move(factory);
}

std::unique_ptr<MarcCharConverter> NewMarcCharConverter() {
    MarcCharConverterFactory factory;
    {
        std::lock_guard lock(gFactoryMutex);
        // The factory is copied under the lock and called after it is released, so a factory that
        // calls SetMarcCharConverterFactory does not block on the non-recursive mutex.
        factory = gFactory;
    }
    return factory ? factory() : CreateMarcCharConverter(MarcCharset::Gbk);
}

}  // namespace folium::zoom
