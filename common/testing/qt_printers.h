#pragma once
// Readable Qt values in test failure messages. Every test gets these through
// the tests' precompiled header (cmake/Folium.cmake); without them GoogleTest
// takes a QString for a container of QChar, each QChar again for one, and
// recurses until the stack runs out instead of printing the two texts.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstdio>
#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(QStringView s, std::ostream* os) { PrintTo(s.toString(), os); }
inline void PrintTo(QChar c, std::ostream* os) { *os << '\'' << QString(c).toStdString() << '\''; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(" | ").toStdString() << '}'; }

// Bytes as text, the unprintable ones as \xHH.
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"';
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            *os << c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            *os << hex;
        }
    }
    *os << '"';
}

inline void PrintTo(const QDate& d, std::ostream* os) { *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : "(no date)"); }
inline void PrintTo(const QTime& t, std::ostream* os) { *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : "(no time)"); }
inline void PrintTo(const QDateTime& t, std::ostream* os) {
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : "(no date and time)");
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    if (v.isNull()) {
        *os << "null " << (v.metaType().isValid() ? v.metaType().name() : "(no type)");
        return;
    }
    *os << v.metaType().name() << ' ';
    PrintTo(v.toString(), os);
}

QT_END_NAMESPACE
