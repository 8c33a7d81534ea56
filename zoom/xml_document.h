#pragma once
// A small XML document over libxml2: what the records' XML forms need.
//
// Documents are parsed without network access and without loading external
// entities or DTDs; a document that declares entities is refused (a parse
// error where the declaration stands), so that no reference can expand a small
// record into a huge text; a document whose DTD declares more than
// kMaxXmlAttributes attributes for one element is refused where the one past
// the bound is declared, since the parser checks every default it adds to an
// element against the element's other attributes; whitespace-only text
// between elements is dropped on load.
// XPath selection uses the prefixes bound by the document's selection
// namespaces ("xmlns:marc='...'" declarations). Style sheets run with network
// access and file writes forbidden.

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace folium::zoom {

// The attributes one element may have or declare.
inline constexpr int kMaxXmlAttributes = 256;

// Why a document did not load: the parser's error code (0: it loaded), the
// line and the position in the line where it stopped, and its reason.
struct XmlParseError {
    qint32 errorCode = 0;
    qint32 line = 0;
    qint32 linepos = 0;
    QString reason;
};

// An XPath expression, a selection-namespaces text or a style sheet that the
// XML layer rejects; the message is the layer's own.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One node of a document; valid while its document lives and is not reloaded.
class XmlNode {
public:
    bool isElement() const;
    // The element's local name.
    QString name() const;
    bool hasAttribute(const char* name) const;
    // The attribute's value ("" when it is absent).
    QString attribute(const char* name) const;
    // The text content of the node and its descendants.
    QString text() const;
    // The node serialized as XML.
    QString xml() const;
    std::vector<XmlNode> children() const;

private:
    friend class XmlDocument;
    explicit XmlNode(_xmlNode* node) : node_(node) {}
    _xmlNode* node_;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses `text`. False when it does not parse: the document is then
    // empty and parseError() tells why.
    bool loadXML(const QString& text);
    // Parses bytes; without `encoding` the document's own declaration or
    // byte-order mark decides, and UTF-8 otherwise; with it, the declaration
    // is not read.
    bool loadXML(const QByteArray& bytes, const char* encoding = nullptr);
    // Parses a local file (a network address is refused as a parse error).
    bool load(const QString& path);
    const XmlParseError& parseError() const { return parseError_; }
    // Empties the document as a failed load would, with `error` as the reason;
    // returns false.
    bool refuse(const XmlParseError& error);
    // True when the last load stopped at an "&" that begins no entity name,
    // as a bare "& " in text does.
    bool parseErrorIsMissingEntityName() const;

    // The prefix bindings for selectNodes, as "xmlns:p='uri'" declarations
    // separated by blanks. Raises XmlError for a text of another shape.
    void setSelectionNamespaces(const QString& declarations);
    const QString& selectionNamespaces() const { return selectionNamespaces_; }

    // The nodes that `xpath` selects, in document order. Raises XmlError for
    // an expression the XPath engine rejects or that selects no node-set.
    std::vector<XmlNode> selectNodes(const QString& xpath) const;

    bool hasDocumentElement() const;
    // The root element; only valid when hasDocumentElement().
    XmlNode documentElement() const;
    // Makes a deep copy of `node` (from any document) this document's root.
    void setDocumentElementCopy(const XmlNode& node);

    // The document serialized: its root element followed by CR LF ("" when empty).
    QString xml() const;

    // Transforms this document with `stylesheet` into `result`. When the
    // style sheet cannot be compiled or the transform fails, `result` is left
    // empty with a parse error that says why, and the call returns false.
    bool transformNodeToObject(const XmlDocument& stylesheet, XmlDocument& result) const;

private:
    void replace(_xmlDoc* doc);
    bool finishLoad(_xmlDoc* doc, const XmlParseError& error);

    _xmlDoc* doc_ = nullptr;
    XmlParseError parseError_;
    QString selectionNamespaces_;
    std::vector<std::pair<QByteArray, QByteArray>> namespaces_;  // prefix, uri
};

}  // namespace folium::zoom
