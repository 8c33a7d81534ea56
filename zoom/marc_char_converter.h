#pragma once
// The character converter of the MARC record access: it turns the bytes of a
// field into text. Every MARC record object gets one from the converter
// factory (GBK field data unless set otherwise); tests put their own in.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace folium::zoom {

// A decode or preparation failure; what() is its description.
class CharConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A numbered character set as the converter hands it out.
struct MarcCharacterSet {
    qint32 number = 0;
};

class MarcCharConverter {
public:
    virtual ~MarcCharConverter() = default;
    // The character set numbered `number` (the rendering asks for 3 and 0).
    virtual MarcCharacterSet CharacterSet(qint32 number) = 0;
    // Prepares the following decode with the two sets; `flag` is passed on
    // unchanged (the rendering always passes 0). May raise CharConversionError.
    virtual void UseCharacterSets(const MarcCharacterSet& first, const MarcCharacterSet& second,
                                  qint32 flag) = 0;
    // Field bytes of a record in the default coding (leader position 9 blank).
    virtual QString DecodeDefault(const QByteArray& bytes) = 0;
    // Field bytes of a record in Unicode (leader position 9 "a"): UTF-8.
    virtual QString DecodeUnicode(const QByteArray& bytes) = 0;
};

// The field codings a record's default coding can be read as.
enum class MarcCharset {
    Gbk,    // GBK (code page 936), the catalogue's own records
    Marc8,  // MARC-8, as MARC 21 records from outside carry
};

// A converter that decodes the default coding as `charset` and Unicode as
// UTF-8, strictly: a byte sequence that is not valid raises CharConversionError.
std::unique_ptr<MarcCharConverter> CreateMarcCharConverter(MarcCharset charset);

using MarcCharConverterFactory = std::function<std::unique_ptr<MarcCharConverter>()>;

// Chooses the converter that new MARC record objects get; an empty factory
// goes back to CreateMarcCharConverter(MarcCharset::Gbk).
void SetMarcCharConverterFactory(MarcCharConverterFactory factory);
// A converter from the chosen factory.
std::unique_ptr<MarcCharConverter> NewMarcCharConverter();

}  // namespace folium::zoom
