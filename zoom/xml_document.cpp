/*
 * Wraps libxml2 and libxslt to parse records and style sheets, select nodes by XPath with declared
 * prefixes, and transform one document with another. Each parse runs through its own context,
 * whose SAX hooks refuse entity declarations and too many attribute declarations for one element,
 * and which records the first error. A successful load strips layout whitespace and then replaces
 * the old tree; a failed one empties the document and keeps the error. The first XmlDocument
 * constructed installs process-wide loaders once, so neither the parser nor the documents that
 * style sheets pull in reach the network. XmlNode methods read nodes of a tree that an XmlDocument
 * frees.
 */
#include "zoom/xml_document.h"

#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cstdarg>
#include <mutex>

namespace folium::zoom {

namespace {

// No network, no external entities, no DTD loading; the parser keeps quiet
// and reports through the error capture instead.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// xc casts to libxml2's unsigned character type; fromXml turns a null pointer into a null QString.
const xmlChar* xc(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// The first error a parse reports, and the attributes the DTD declares so far
// for each element.
struct ParseCapture {
    // Set by whichever handler reports first; later errors leave `first` as it is.
    bool have = false;
    XmlParseError first;
    // Keyed by element name, this counts every attribute declaration seen, repeated names
    // included.
    QHash<QByteArray, int> declaredAttributes;
};

// Installed both as the context's SAX serror and as the thread's structured channel, so `data` is
// the parser context, whose _private points at the capture. Only errors of level XML_ERR_ERROR or
// worse are kept; warnings pass. int2 carries the column.
void onParseError(void* data, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto* capture = ctxt ? static_cast<ParseCapture*>(ctxt->_private) : nullptr;
    if (!capture || capture->have || !error || error->level < XML_ERR_ERROR) return;
    capture->have = true;
    capture->first.errorCode = error->code;
    capture->first.line = error->line;
    capture->first.linepos = error->int2;
    capture->first.reason = QString::fromUtf8(error->message).trimmed();
}

// No record format and no style sheet of ours declares entities, and every
// reference to a declared one is expanded again wherever text is read: a few
// kilobytes that declare one and repeat it can stand for gigabytes. A
// document that declares an entity (general or parameter, parsed or not) is
// refused where the declaration stands.
constexpr const char* kEntityRefused = "Entity declarations are not accepted: ";

// Records where the declaration stands and stops the parser. Clearing wellFormed marks the
// document malformed, so the read fails rather than returning what was parsed so far.
void refuseEntity(void* data, const xmlChar* name) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto* capture = static_cast<ParseCapture*>(ctxt->_private);
    if (!capture->have) {
        capture->have = true;
        capture->first.errorCode = XML_ERR_ENTITY_PROCESSING;
        capture->first.line = ctxt->input ? ctxt->input->line : 0;
        capture->first.linepos = ctxt->input ? ctxt->input->col : 0;
        capture->first.reason = QString::fromLatin1(kEntityRefused) + fromXml(name);
    }
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

// Every kind of entity declaration is refused alike, so the declared content is ignored.
void onEntityDecl(void* data, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*) {
    refuseEntity(data, name);
}

void onUnparsedEntityDecl(void* data, const xmlChar* name, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuseEntity(data, name);
}

// Every default that the DTD declares for an element is checked against the
// element's attributes where the element stands, in quadratic time: an element
// may declare no more attributes than it may have.
void onAttributeDecl(void* data, const xmlChar* element, const xmlChar* name, int type, int def,
                     const xmlChar* defaultValue, xmlEnumerationPtr values) {
    // Counting goes by element name. The first kMaxXmlAttributes declarations pass to libxml2's
    // default handler, and the next one stops the parse. With a limit of N, the N+1th declaration
    // for one element is refused, even if it repeats a name.
    auto* ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto* capture = static_cast<ParseCapture*>(ctxt->_private);
    int& declared = capture->declaredAttributes[QByteArray(reinterpret_cast<const char*>(element))];
    if (++declared <= kMaxXmlAttributes) {
        xmlSAX2AttributeDecl(data, element, name, type, def, defaultValue, values);
        return;
    }
    // The enumeration would otherwise go to the default handler; since the declaration is refused,
    // it is freed here.
    xmlFreeEnumeration(values);
    if (!capture->have) {
        capture->have = true;
        capture->first.errorCode = XML_ERR_INTERNAL_ERROR;
        capture->first.line = ctxt->input ? ctxt->input->line : 0;
        capture->first.linepos = ctxt->input ? ctxt->input->col : 0;
        capture->first.reason = QStringLiteral("Element %1 declares more than %2 attributes; at most %2 are read")
                                    .arg(fromXml(element))
                                    .arg(kMaxXmlAttributes);
    }
    ctxt->wellFormed = 0;
    xmlStopParser(ctxt);
}

// Looks in both the internal and the external subset for general or parameter entities. It is used
// on documents loaded by style sheets, whose parse does not go through ParserContext.
bool declaresEntities(xmlDocPtr doc) {
    for (xmlDtdPtr dtd : {doc->intSubset, doc->extSubset}) {
        if (!dtd) continue;
        if ((dtd->entities && xmlHashSize(static_cast<xmlHashTablePtr>(dtd->entities)) > 0) ||
            (dtd->pentities && xmlHashSize(static_cast<xmlHashTablePtr>(dtd->pentities)) > 0))
            return true;
    }
    return false;
}

// Documents that a style sheet pulls in (xsl:import, xsl:include, document())
// are read like ours: without network, external entities or DTDs, and not at
// all when they declare entities.
xsltDocLoaderFunc gDefaultLoader = nullptr;
// Forces no-network, and clears entity substitution and DTD loading, defaulting and validation,
// before calling libxslt's default loader. For document() the context is a transform context; for
// imports and includes it is the style sheet, and the error is raised against whichever applies.
// Returning null makes that load fail.
xmlDocPtr safeLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt,
                     xsltLoadType type) {
    options |= XML_PARSE_NONET;
    options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID);
    xmlDocPtr doc = gDefaultLoader(uri, dict, options, ctxt, type);
    if (doc && declaresEntities(doc)) {
        xsltTransformError(static_cast<xsltTransformContextPtr>(type == XSLT_LOAD_DOCUMENT ? ctxt : nullptr),
                           static_cast<xsltStylesheetPtr>(type == XSLT_LOAD_DOCUMENT ? nullptr : ctxt), nullptr,
                           "%s%s\n", kEntityRefused, uri ? reinterpret_cast<const char*>(uri) : "");
        xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

// call_once runs the setup once per process, even when documents are created on several threads.
// gDefaultLoader is set before safeLoader is installed, because safeLoader calls through it.
void initialise() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Nothing read through libxml2 in this process goes to the network.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        gDefaultLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(safeLoader);
    });
}

class ParserContext {
public:
    // Throws when libxml2 cannot create a context. The capture is a member, so _private stays
    // valid for as long as the context lives.
    ParserContext() : ctxt_(xmlNewParserCtxt()) {
        if (!ctxt_) throw XmlError("no XML parser context");
        ctxt_->_private = &capture_;
        ctxt_->sax->serror = onParseError;
        ctxt_->sax->entityDecl = onEntityDecl;
        ctxt_->sax->unparsedEntityDecl = onUnparsedEntityDecl;
        ctxt_->sax->attributeDecl = onAttributeDecl;
        // The character conversion reports its errors without the context, on
        // the thread's own channel (stderr unless one is set): they come here too.
        previousChannel_ = xmlStructuredError;
        previousData_ = xmlStructuredErrorContext;
        xmlSetStructuredErrorFunc(ctxt_, onParseError);
        // Clears any earlier thread error, so error() cannot report one left over from a previous
        // parse.
        xmlResetLastError();
    }
    ~ParserContext() {
        xmlSetStructuredErrorFunc(previousData_, previousChannel_);
        xmlFreeParserCtxt(ctxt_);
    }
    xmlParserCtxtPtr get() const { return ctxt_; }
    // The error of a failed parse: the first one reported, else the last one known.
    XmlParseError error() const {
        // Falls back in order: the captured error, the context's last error, the thread's last
        // error, and finally "Document is empty" with no position when nothing at all was
        // recorded.
        if (capture_.have) return capture_.first;
        XmlParseError e;
        const xmlError* last = xmlCtxtGetLastError(ctxt_);
        if (!last || last->code == 0) last = xmlGetLastError();
        if (last && last->code != 0) {
            e.errorCode = last->code;
            e.line = last->line;
            e.linepos = last->int2;
            e.reason = QString::fromUtf8(last->message).trimmed();
        } else {
            e.errorCode = XML_ERR_DOCUMENT_EMPTY;
            e.reason = QStringLiteral("Document is empty");
        }
        return e;
    }

private:
    xmlParserCtxtPtr ctxt_;
    ParseCapture capture_;
    xmlStructuredErrorFunc previousChannel_ = nullptr;
    void* previousData_ = nullptr;
};

// Only ASCII space, tab, CR and LF count as blank; a text node with no content counts as blank.
bool isBlankText(const xmlNode* node) {
    if (node->type != XML_TEXT_NODE) return false;
    for (const xmlChar* c = node->content; c && *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    return true;
}

// Drops whitespace-only text nodes from elements that hold elements: the
// layout between elements is not content. A leaf keeps its blanks.
void dropLayoutText(xmlNodePtr element) {
    // The first pass decides whether the element holds any element; the second frees blank text.
    // `next` is read before a node is freed. Example: `<a>\n <b> x </b>\n</a>` loses the two
    // newline texts in a, while b keeps " x ".
    bool hasElements = false;
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) hasElements = true;
    for (xmlNodePtr c = element->children; c;) {
        xmlNodePtr next = c->next;
        if (c->type == XML_ELEMENT_NODE) {
            dropLayoutText(c);
        } else if (hasElements && isBlankText(c)) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
}

// Collects the messages of the XPath engine and of libxslt.
void onXPathError(void* data, xmlErrorPtr error) {
    // Keeps only the first XPath message and drops the later ones.
    auto* message = static_cast<QString*>(data);
    if (message->isEmpty() && error) *message = QString::fromUtf8(error->message).trimmed();
}

// Appends every libxslt message, each cut to what fits in the 1024-byte buffer.
void onXsltError(void* data, const char* format, ...) {
    auto* message = static_cast<QString*>(data);
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *message += QString::fromUtf8(buffer);
}

// Sets libxslt's generic error handler for the lifetime of the object.
class XsltErrors {
public:
    // libxslt's generic handler is global, and the destructor resets it to the default.
    XsltErrors() { xsltSetGenericErrorFunc(&message, onXsltError); }
    ~XsltErrors() { xsltSetGenericErrorFunc(nullptr, nullptr); }
    QString message;
};

}  // namespace

// ---- XmlNode ----

bool XmlNode::isElement() const { return node_->type == XML_ELEMENT_NODE; }

QString XmlNode::name() const { return fromXml(node_->name); }

// Only elements have attributes; any other node answers false.
bool XmlNode::hasAttribute(const char* name) const {
    return node_->type == XML_ELEMENT_NODE && xmlHasProp(node_, xc(name)) != nullptr;
}

// xmlGetProp returns an allocated copy, which is freed after conversion.
QString XmlNode::attribute(const char* name) const {
    if (node_->type != XML_ELEMENT_NODE) return QString();
    xmlChar* value = xmlGetProp(node_, xc(name));
    const QString result = value ? fromXml(value) : QString();
    xmlFree(value);
    return result;
}

// xmlNodeGetContent joins the text of all descendants into an allocated string, which is freed
// here.
QString XmlNode::text() const {
    xmlChar* content = xmlNodeGetContent(node_);
    const QString result = fromXml(content);
    xmlFree(content);
    return result;
}

// Serialises the node without indentation or formatting into a temporary buffer.
QString XmlNode::xml() const {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node_->doc, node_, 0, 0);
    const QString result = fromXml(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return result;
}

// Returns every kind of child node, not just elements.
std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> result;
    for (xmlNodePtr c = node_->children; c; c = c->next) result.push_back(XmlNode(c));
    return result;
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() { initialise(); }

XmlDocument::~XmlDocument() { replace(nullptr); }

// Takes ownership of `doc` and frees the current tree first.
void XmlDocument::replace(xmlDocPtr doc) {
    if (doc_) xmlFreeDoc(doc_);
    doc_ = doc;
}

// A failure drops the old tree too, so a failed load never leaves an earlier document behind. A
// success clears parseError_.
bool XmlDocument::finishLoad(xmlDocPtr doc, const XmlParseError& error) {
    if (!doc) {
        replace(nullptr);
        parseError_ = error;
        return false;
    }
    if (xmlNodePtr root = xmlDocGetRootElement(doc)) dropLayoutText(root);
    replace(doc);
    parseError_ = XmlParseError();
    return true;
}

// Stores the error and empties the document, as a failed parse would.
bool XmlDocument::refuse(const XmlParseError& error) { return finishLoad(nullptr, error); }

// The text is re-encoded to UTF-8, and the parser is told so.
bool XmlDocument::loadXML(const QString& text) {
    return loadXML(text.toUtf8(), "UTF-8");
}

bool XmlDocument::loadXML(const QByteArray& bytes, const char* encoding) {
    ParserContext ctxt;
    // With an encoding given, XML_PARSE_IGNORE_ENC makes the parser ignore the encoding named in
    // the XML declaration, so bytes already converted to UTF-8 are read as UTF-8. No base URL is
    // given.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, encoding,
                                      encoding ? kParseOptions | XML_PARSE_IGNORE_ENC : kParseOptions);
    return finishLoad(doc, doc ? XmlParseError() : ctxt.error());
}

bool XmlDocument::load(const QString& path) {
    // Read here, so that only a local file can be named; its path stays the
    // document's address for what it refers to.
    QFile file(path);
    // A file that cannot be opened fails with XML_IO_LOAD_ERROR and no position.
    if (!file.open(QIODevice::ReadOnly)) {
        return finishLoad(nullptr, XmlParseError{XML_IO_LOAD_ERROR, 0, 0,
                                                 QStringLiteral("failed to load \"%1\": %2")
                                                     .arg(path, file.errorString())});
    }
    const QByteArray bytes = file.readAll();
    // The absolute path becomes the base URL, so relative references in the document resolve
    // against its directory.
    const QByteArray url = QFileInfo(path).absoluteFilePath().toUtf8();
    ParserContext ctxt;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), url.constData(),
                                      nullptr, kParseOptions);
    return finishLoad(doc, doc ? XmlParseError() : ctxt.error());
}

bool XmlDocument::parseErrorIsMissingEntityName() const {
    return parseError_.errorCode == XML_ERR_NAME_REQUIRED;
}

// Each declaration must match at exactly the current offset, and only trailing whitespace may
// remain. Example: "xmlns:m='urn:x' " binds m to urn:x. A default xmlns= declaration, or any other
// text, throws and leaves the earlier bindings as they were, because they are replaced only after
// the whole string has parsed.
void XmlDocument::setSelectionNamespaces(const QString& declarations) {
    static const QRegularExpression declaration(
        QStringLiteral(R"re(\s*xmlns:([A-Za-z_][\w.\-]*)\s*=\s*(?:'([^']*)'|"([^"]*)")\s*)re"));
    std::vector<std::pair<QByteArray, QByteArray>> bound;
    qsizetype at = 0;
    while (at < declarations.size()) {
        const auto match = declaration.match(declarations, at, QRegularExpression::NormalMatch,
                                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            if (declarations.mid(at).trimmed().isEmpty()) break;
            throw XmlError("the selection namespaces are not declarations of the form "
                           "xmlns:prefix='uri': " + declarations.toStdString());
        }
        // A null group 2 means the double-quoted form matched. An empty single-quoted URI is empty
        // rather than null, so it is still taken.
        const QString uri = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        bound.emplace_back(match.captured(1).toUtf8(), uri.toUtf8());
        at = match.capturedEnd();
    }
    namespaces_ = std::move(bound);
    selectionNamespaces_ = declarations;
}

std::vector<XmlNode> XmlDocument::selectNodes(const QString& xpath) const {
    std::vector<XmlNode> result;
    xmlDocPtr doc = doc_;
    xmlDocPtr scratch = nullptr;
    // A scratch document lets a malformed expression throw even when nothing is loaded.
    if (!doc) doc = scratch = xmlNewDoc(xc("1.0"));  // an empty document still checks the expression
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    QString message;
    context->error = onXPathError;
    context->userData = &message;
    for (const auto& [prefix, uri] : namespaces_)
        xmlXPathRegisterNs(context, xc(prefix.constData()), xc(uri.constData()));
    const QByteArray expression = xpath.toUtf8();
    xmlXPathObjectPtr found = xmlXPathEvalExpression(xc(expression.constData()), context);
    // The nodes are copied out before the result object is freed.
    const bool isNodeSet = found && found->type == XPATH_NODESET;
    if (isNodeSet && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i)
            result.push_back(XmlNode(found->nodesetval->nodeTab[i]));
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    if (scratch) xmlFreeDoc(scratch);
    if (!found) {
        throw XmlError("the XPath expression is not understood: " + xpath.toStdString() +
                       (message.isEmpty() ? std::string() : " (" + message.toStdString() + ")"));
    }
    if (!isNodeSet) throw XmlError("the XPath expression selects no nodes: " + xpath.toStdString());
    return result;
}

bool XmlDocument::hasDocumentElement() const { return doc_ && xmlDocGetRootElement(doc_); }

// Requires hasDocumentElement(); otherwise the node wraps a null pointer.
XmlNode XmlDocument::documentElement() const { return XmlNode(xmlDocGetRootElement(doc_)); }

// Deep-copies the node into this document, creating an empty one if needed. The old root, unlinked
// by xmlDocSetRootElement, is freed.
void XmlDocument::setDocumentElementCopy(const XmlNode& node) {
    if (!doc_) doc_ = xmlNewDoc(xc("1.0"));
    xmlNodePtr copy = xmlDocCopyNode(node.node_, doc_, 1);
    if (!copy) throw XmlError("the element could not be copied");
    xmlNodePtr old = xmlDocSetRootElement(doc_, copy);
    if (old) xmlFreeNode(old);
    parseError_ = XmlParseError();
}

QString XmlDocument::xml() const {
    if (!hasDocumentElement()) return QString();
    // Adds CRLF after the serialised document element; no XML declaration is written.
    return documentElement().xml() + QStringLiteral("\r\n");
}

bool XmlDocument::transformNodeToObject(const XmlDocument& stylesheet, XmlDocument& result) const {
    // Every failure empties `result` and stores the reason in its parse error.
    auto fail = [&result](const QString& reason) {
        result.replace(nullptr);
        result.parseError_ = XmlParseError{XML_ERR_INTERNAL_ERROR, 0, 0, reason.trimmed()};
        return false;
    };
    if (!stylesheet.doc_) return fail(QStringLiteral("the style sheet is empty"));
    if (!doc_) return fail(QStringLiteral("the document is empty"));

    XsltErrors errors;
    // The style sheet is parsed from a copy, since xsltParseStylesheetDoc takes the document it
    // parses; on failure the copy is freed here.
    xmlDocPtr sheetDoc = xmlCopyDoc(stylesheet.doc_, 1);
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(sheetDoc);
    if (!sheet) {
        xmlFreeDoc(sheetDoc);
        return fail(errors.message.isEmpty() ? QStringLiteral("the style sheet is not valid")
                                             : errors.message);
    }
    xsltTransformContextPtr context = xsltNewTransformContext(sheet, doc_);
    xsltSecurityPrefsPtr security = xsltNewSecurityPrefs();
    // Reading local files stays allowed, while writing files, creating directories and any network
    // access are forbidden.
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(security, option, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(security, context);
    xsltSetTransformErrorFunc(context, &errors.message, onXsltError);
    xmlDocPtr output = xsltApplyStylesheetUser(sheet, doc_, nullptr, nullptr, nullptr, context);
    // A returned document can still mean failure, when libxslt has set the context state to error
    // or stopped.
    const bool failed = !output || context->state == XSLT_STATE_ERROR ||
                        context->state == XSLT_STATE_STOPPED;
    xsltFreeTransformContext(context);
    xsltFreeSecurityPrefs(security);
    // Freeing the style sheet also frees sheetDoc, which it owns after a successful parse.
    xsltFreeStylesheet(sheet);
    if (failed) {
        if (output) xmlFreeDoc(output);
        return fail(errors.message.isEmpty() ? QStringLiteral("the transform failed") : errors.message);
    }
    // An output without a root element, such as text alone, is refused.
    if (!xmlDocGetRootElement(output)) {
        xmlFreeDoc(output);
        return fail(QStringLiteral("the transform gave no document element"));
    }
    result.replace(output);
    result.parseError_ = XmlParseError();
    return true;
}

}  // namespace folium::zoom
