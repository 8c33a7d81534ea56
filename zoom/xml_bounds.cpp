/*
 * Scans a UTF-8 record once, before any parsing, and reports the first bound it passes: total
 * size, attributes on one start tag, namespace declarations in scope, or element depth. The scan
 * jumps from each "<" to the end of the markup it opens. Comments, CDATA sections, processing
 * instructions and declarations are skipped whole, so a "<" inside them is never taken for a tag.
 * Each opening tag pushes the number of namespaces it declares onto a stack that end tags pop, and
 * a running total of the stack gives those in scope. Every error carries the line and column of
 * the markup that passed the bound.
 */
#include "zoom/xml_bounds.h"

#include <libxml/xmlerror.h>

#include <vector>

namespace folium::zoom::detail {

namespace {

XmlParseError boundExceeded(QByteArrayView bytes, qsizetype at, const QString& reason) {
    XmlParseError e;
    e.errorCode = XML_ERR_INTERNAL_ERROR;
    const QByteArrayView before = bytes.first(at);
    e.line = qint32(before.count('\n') + 1);
    e.linepos = qint32(at - (before.lastIndexOf('\n') + 1) + 1);
    e.reason = reason;
    return e;
}

bool startsAt(QByteArrayView bytes, qsizetype at, QByteArrayView what) {
    return bytes.sliced(at).startsWith(what);
}

// The end of a declaration such as <!DOCTYPE …[ … ]>: its ">" outside quotes and brackets.
qsizetype declarationEnd(QByteArrayView bytes, qsizetype from) {
    // Quotes hide brackets and ">", so a quoted "]" or ">" in an entity value does not end the
    // declaration. Open brackets mark the internal subset, whose inner ">" are not the end. When
    // no such ">" exists, -1 is returned and the caller stops scanning.
    int brackets = 0;
    char quote = 0;
    for (qsizetype k = from; k < bytes.size(); ++k) {
        const char c = bytes[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return k;
        }
    }
    return -1;
}

// Whether the attribute whose "=" stands at `equals` declares a namespace
// (xmlns or xmlns:prefix).
bool declaresNamespace(QByteArrayView bytes, qsizetype equals) {
    // Steps back over whitespace before "=", then back to a space, quote or "<" to isolate the
    // attribute name. Example: in `<a xmlns:p = "u"`, end stops just after "xmlns:p" and start
    // just after the space before it.
    qsizetype end = equals;
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\t' || bytes[end - 1] == '\r' || bytes[end - 1] == '\n'))
        --end;
    qsizetype start = end;
    while (start > 0 && !QByteArrayView(" \t\r\n<\"'").contains(bytes[start - 1])) --start;
    const QByteArrayView name = bytes.sliced(start, end - start);
    return name == "xmlns" || name.startsWith("xmlns:");
}

}  // namespace

// The size check comes before any scanning and is reported at the very start of the record.
std::optional<XmlParseError> ExceededXmlBounds(QByteArrayView bytes, const XmlBounds& bounds) {
    if (bytes.size() > bounds.maxBytes)
        return boundExceeded(bytes, 0, QStringLiteral("The record is %1 bytes long; at most %2 are read")
                                      .arg(bytes.size())
                                      .arg(bounds.maxBytes));
    int depth = 0;
    // The namespaces each open element declares, and all those in scope.
    std::vector<int> declared;
    // Always equals the sum of the entries in `declared`.
    int inScope = 0;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        // Text between markup is skipped in one step, up to the next "<".
        const qsizetype open = bytes.sliced(i).indexOf('<');
        if (open < 0) break;
        const qsizetype at = i + open;
        qsizetype end = -1;
        if (startsAt(bytes, at, "<!--")) {
            end = bytes.indexOf("-->", at + 4);
            if (end >= 0) end += 2;
        } else if (startsAt(bytes, at, "<![CDATA[")) {
            end = bytes.indexOf("]]>", at + 9);
            if (end >= 0) end += 2;
        } else if (startsAt(bytes, at, "<?")) {
            end = bytes.indexOf("?>", at + 2);
            if (end >= 0) end += 1;
        } else if (startsAt(bytes, at, "<!")) {
            end = declarationEnd(bytes, at + 2);
        } else if (startsAt(bytes, at, "</")) {
            end = bytes.indexOf('>', at + 2);
            // An end tag closes the innermost open element, whose declared namespaces leave scope.
            --depth;
            if (!declared.empty()) {
                inScope -= declared.back();
                declared.pop_back();
            }
        } else {
            int attributes = 0;
            int namespaces = 0;
            char quote = 0;
            // Quoted values are skipped, so an "=" or ">" inside them counts neither as an
            // attribute nor as the end of the tag.
            for (qsizetype k = at + 1; k < n; ++k) {
                const char c = bytes[k];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++attributes;
                    if (declaresNamespace(bytes, k)) ++namespaces;
                } else if (c == '>') {
                    end = k;
                    break;
                }
            }
            if (attributes > bounds.maxAttributes)
                return boundExceeded(bytes, at, QStringLiteral("An element has %1 attributes; at most %2 are read")
                                               .arg(attributes)
                                               .arg(bounds.maxAttributes));
            // The namespaces are counted with those of the ancestors even for a self-closing tag,
            // since its own declarations are in scope on it.
            if (inScope + namespaces > bounds.maxNamespaces)
                return boundExceeded(bytes, at, QStringLiteral("More than %1 namespaces are declared in scope; at most %1 are read")
                                               .arg(bounds.maxNamespaces));
            // A tag ending in "/>" opens nothing, so it adds no depth and pushes no namespaces,
            // although both of its counts were checked above. With maxDepth 256, the 257th nested
            // opening tag is refused.
            if (end >= 0 && bytes[end - 1] != '/') {
                if (++depth > bounds.maxDepth)
                    return boundExceeded(bytes, at,
                                    QStringLiteral("Elements are nested deeper than %1 levels").arg(bounds.maxDepth));
                declared.push_back(namespaces);
                inScope += namespaces;
            }
        }
        if (end < 0) break;
        i = end + 1;
    }
    return std::nullopt;
}

}  // namespace folium::zoom::detail
