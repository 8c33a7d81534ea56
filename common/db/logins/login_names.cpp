#include "common/db/logins/login_names.h"

#include "common/db/dialect.h"
#include "common/db/logins/role_statement.h"

#include <QRegularExpression>

namespace folium::db {

namespace {

// The room a terminal's login leaves for its machine's name and for a number
// (numberedLoginName, "_2" to "_999") after it.
constexpr int kMachineBytes = 16;
constexpr int kNumberBytes = 4;
const char kTerminal[] = "_terminal";

// The machine's name as the end of its login: lower-case letters, digits and "_";
// one longer than kMachineBytes cut and given a mark of the whole, so two long
// names that begin alike stay apart.
QString machinePart(const QString& machine) {
    QString part;
    for (const QChar c : machine.toLower())
        part += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ? c : QChar(u'_');
    if (part.size() <= kMachineBytes) return part;  // ASCII: a character a byte
    const QString mark = libraryMark(part);
    return part.left(kMachineBytes - int(mark.size())) + mark;
}

// The library's part of its terminals' logins where the whole name does not fit:
// the database's name cut to what every machine's name and a number leave, and the
// mark the library's roles carry (libraryRoleName).
QString cutLibraryPart(const QString& database) {
    const QString mark = libraryMark(database);
    const int room = kServerNameBytes - kNumberBytes - kMachineBytes - 1 - int(qstrlen(kTerminal)) - int(mark.size());
    return nameCutToBytes(database, room) + mark;
}

}  // namespace

QString searchLoginName(const QString& database, const QString& machine) {
    QString tail = QLatin1String(kTerminal);
    if (!machine.isEmpty()) tail += QLatin1Char('_') + machinePart(machine);
    const QString whole = database + tail;
    if (whole.toUtf8().size() + kNumberBytes <= kServerNameBytes) return whole;
    return cutLibraryPart(database) + tail;
}

bool isSearchLoginOf(const QString& login, const QString& database) {
    // The whole name and the cut one as made now, and the name an older version
    // cut at the server's bytes alone.
    for (const QString& named : {database + QLatin1String(kTerminal), cutLibraryPart(database) + QLatin1String(kTerminal),
                                 nameCutToBytes(database + QLatin1String(kTerminal))})
        if (login == named || login.startsWith(named + QLatin1Char('_'))) return true;
    return false;
}

QString numberedLoginName(const QString& name, int number) {
    const QString suffix = QLatin1Char('_') + QString::number(number);
    return nameCutToBytes(name, kServerNameBytes - int(suffix.size())) + suffix;
}

bool isNameOrNumbered(const QString& role, const QString& named) {
    if (role == named) return true;
    static const QRegularExpression number(QStringLiteral("_([0-9]+)$"));
    const QRegularExpressionMatch m = number.match(role);
    return m.hasMatch() && role == numberedLoginName(named, m.captured(1).toInt());
}

}  // namespace folium::db
