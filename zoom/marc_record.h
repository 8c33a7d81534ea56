#pragma once
// One MARC record given as ISO 2709 text, read field by field and rendered as
// MARCXML. Made by ZoomRecord for a UNIMARC record and by priOPACRecord for
// each MARC record inside an OPAC record.
//
// Setting the record text parses the record's bytes (its GBK form: every
// length and position of the leader and the directory counts bytes), decodes
// each field with the character converter, renders MARCXML and loads it.
// Errors are ZoomErrors from "Quelo.priMARCRecord"; numbers in the leader or
// the directory that are not numbers fail with std::invalid_argument ("Type
// mismatch").

#include "zoom/marc_char_converter.h"
#include "zoom/xml_document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace folium::zoom {

// The class name the record's errors carry (source "Quelo.priMARCRecord").
inline constexpr const char* kMarcRecordClass = "priMARCRecord";

class priMARCRecord {
public:
    // Takes the converter from NewMarcCharConverter() unless one is given.
    explicit priMARCRecord(std::unique_ptr<MarcCharConverter> converter = nullptr);
    ~priMARCRecord();
    priMARCRecord(const priMARCRecord&) = delete;
    priMARCRecord& operator=(const priMARCRecord&) = delete;

    // True (the default): the leader's entry map is not read, "4500" is used.
    bool IgnoreBadLeader() const { return ignoreBadLeader_; }
    void SetIgnoreBadLeader(bool value) { ignoreBadLeader_ = value; }

    // A field query: "tag[$c][/start[-end]]" (blanks around the parts are
    // ignored), or an XPath expression (prefix marc) when it does not begin
    // with a digit. Lines are joined with CR LF; XPath results end with CR LF.
    // Error 137 without record text, 107 for a field query not accepted.
    QString GetField(const QString& query) const;
    // Control fields plus the subfields of all data fields, plus 1; -1 without record text.
    qint32 GetNumberOfFields() const;

    // Parses and renders `text`; only when all of it succeeds is it kept.
    // An empty text only empties the record text and the warnings.
    void SetMarc(const QString& text);
    QString marc() const { return marc_; }

    // The MARCXML document; error 137 without record text.
    const XmlDocument& MARC_DOM() const;

    QString Class() const { return QStringLiteral("MARCRecord"); }

    // True: data fields tagged 880 are left out of the MARCXML.
    bool Strip880s() const { return strip880s_; }
    void SetStrip880s(bool value) { strip880s_ = value; }

    // The MARCXML transformed by the style sheet at `xslpath` (a local file).
    // Error 137 without record text, 136 when the style sheet does not load
    // or the transform gives no document.
    std::unique_ptr<XmlDocument> TransformMARC(const QString& xslpath) const;

    // The warnings of the last parse, from 1; std::out_of_range outside 1..WarningCount().
    QString Warning(qint32 index) const;
    qint32 WarningCount() const { return qint32(warnings_.size()); }

    // "1.1": control characters in field text become character references;
    // anything else: "<?char n ?>" markers.
    QString XMLVersion() const { return xmlVersion_; }
    void SetXMLVersion(const QString& value) { xmlVersion_ = value; }

private:
    friend struct MarcRecordPeer;  // tests read the rendered text

    // One directory entry and, after the data walk, its field's bytes.
    struct DirectoryEntry {
        QByteArray tag = QByteArray(3, '\0');
        qint32 length = 0;
        qint32 start = 0;
        QByteArray implDefined;
        QByteArray data;
    };
    // What the parse hands to the rendering.
    struct ParsedRecord {
        QByteArray leader;         // the first 20 bytes
        QByteArray entryMap;       // 4 characters
        char codingScheme = ' ';   // leader position 9
        int indicatorCount = 0;    // leader position 10
        int subfieldCodeLength = 0;  // leader position 11
        std::vector<DirectoryEntry> entries;
    };

    void AddWarning(int code, const QVariantList& arguments = {});
    void CheckLoaded() const;
    // Parses and renders the record's bytes, loads the MARCXML and returns its text.
    QString BuildMarcXml(const QByteArray& record);
    ParsedRecord Parse(const QByteArray& record);

    // The MARCXML rendering.
    QString RenderMarcXml(const ParsedRecord& record);
    QString BuildSubfields(const QByteArray& text, int codeLength, char codingScheme);
    QString DecodeFieldData(const QByteArray& bytes, char codingScheme, qint32 flag);
    QString EscapeControlChars(const QString& text);

    QString marc_;
    XmlDocument dom_;
    std::unique_ptr<MarcCharConverter> converter_;
    bool strip880s_ = false;
    bool ignoreBadLeader_ = true;
    QStringList warnings_;
    QString xmlVersion_ = QStringLiteral("1.0");
};

}  // namespace folium::zoom
