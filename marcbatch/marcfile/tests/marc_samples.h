#pragma once
// Small MARC records made for the tests: a record of one title and author,
// written by the record core so its lengths count GBK bytes.

#include <QByteArray>
#include <QString>

namespace folium::marcbatch::testing {

// A record with 001 `id`, 200$a `title` and 200$f `author`, as GBK bytes.
QByteArray makeRecord(const QString& id, const QString& title, const QString& author = QStringLiteral("著者"));

}  // namespace folium::marcbatch::testing
