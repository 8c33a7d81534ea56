#pragma once
// Files and programs of Debian packages that the tests use (scripts/setup.sh installs them).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace folium::marc::testing {

// The path of the file of `package` whose name ends with `suffix`, found
// through the package's file list; empty when the package or file is missing.
QString packageFile(const QString& package, const QString& suffix);

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};
// Runs a program with arguments and optional standard input.
ToolRun runTool(const QString& program, const QStringList& args, const QByteArray& input = {});

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace folium::marc::testing
