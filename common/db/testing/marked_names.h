#pragma once
// The test server's databases and roles of a test's own: those whose names start
// with the test's marker (of its test program and process), dropped before and
// after it.
//
//   const QString marker = QStringLiteral("kv%1n").arg(QCoreApplication::applicationPid());
//   dropMarked(*admin, marker);
//   EXPECT_EQ(markedNames(*admin, Marked::Databases, marker), ...);

#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::db::testing {

enum class Marked { Databases, Roles };

// The names of `what` on the server of `admin` that start with `marker`, in order.
QStringList markedNames(Database& admin, Marked what, const QString& marker);

// Drops them: each database, its sessions ended; then each role, with what it owns
// and was granted in the database of `admin`.
void dropMarked(Database& admin, const QString& marker);

}  // namespace folium::db::testing
