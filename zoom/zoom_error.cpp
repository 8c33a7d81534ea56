/*
 * Composes and throws the component's ZoomError: the description comes from ZoomErrorDescription,
 * the source gets the "Quelo." prefix and the code becomes the interface-error number.
 */
#include "zoom/zoom_error.h"

namespace folium::zoom {

namespace {

// The component's message table. It holds no texts: every look-up misses and
// the description falls back to the code.
QString messageText(int /*code*/) { return {}; }

}  // namespace

// The base is built before description is moved into description_, so what() gets the full text.
ZoomError::ZoomError(qint32 number, QString description, QString source, QVariantList arguments)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(std::move(description)),
      source_(std::move(source)),
      arguments_(std::move(arguments)) {}

QString ZoomErrorDescription(int code, const QVariantList& arguments) {
    QString description = messageText(code);
    if (description.isEmpty())
        description = QStringLiteral("Unknown error code: ") + QString::number(code);
    // Each argument replaces the first remaining "%s"; with none left it is skipped, so code 102
    // with three arguments stays "Unknown error code: 102".
    for (const QVariant& argument : arguments) {
        const qsizetype at = description.indexOf(QLatin1String("%s"));
        if (at < 0) continue;
        description.replace(at, 2, argument.toString());
    }
    return description;
}

void RaiseZoomError(const char* className, int code, const QVariantList& arguments) {
    const QString description = ZoomErrorDescription(code, arguments);
    const QString source = QStringLiteral("Quelo.") +
                           QString::fromLatin1(className ? className : "Nothing");
    throw ZoomError(zoomErrorNumber(code), description, source, arguments);
}

}  // namespace folium::zoom
