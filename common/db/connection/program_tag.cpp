#include "common/db/connection/program_tag.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cerrno>
#include <mutex>

namespace folium::db {

namespace {

// The program file's name as the server keeps it: ASCII letters, digits and ".-_".
QString programFileName() {
    QString name;
    for (const QChar c : QString::fromLocal8Bit(program_invocation_short_name)) {
        if (name.size() == 24) break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            name += c;
    }
    return name.isEmpty() ? QStringLiteral("program") : name;
}

}  // namespace

QString programTag() {
    // A child made by fork() is another run: it makes a tag of its own.
    static std::mutex mutex;
    static qint64 madeIn = 0;
    static QString tag;
    const std::lock_guard<std::mutex> guard(mutex);
    if (madeIn != QCoreApplication::applicationPid()) {
        madeIn = QCoreApplication::applicationPid();
        tag = QStringLiteral("folium %1 %2-%3")
                  .arg(programFileName())
                  .arg(madeIn)
                  .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    }
    return tag;
}

QString programTagPattern() { return QStringLiteral("folium % %-%"); }

}  // namespace folium::db
