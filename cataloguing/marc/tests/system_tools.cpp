/*
 * Helpers for tests that run outside programs and move whole files: runTool runs a program to its
 * end and collects its exit code and output, packageFile uses it to find a file installed by a
 * package, and readFile and writeFile read or replace a file in one call.
 */
#include "system_tools.h"

#include <QFile>
#include <QProcess>

namespace folium::marc::testing {

// Asks dpkg for the package's file list and returns the first listed path that ends with the
// suffix and exists; empty when dpkg fails or nothing matches.
QString packageFile(const QString& package, const QString& suffix) {
    const ToolRun r = runTool("dpkg", {"-L", package});
    if (r.exitCode != 0) return {};
    for (const QByteArray& line : r.out.split('\n')) {
        const QString path = QString::fromLocal8Bit(line.trimmed());
        if (path.endsWith(suffix) && QFile::exists(path)) return path;
    }
    return {};
}

ToolRun runTool(const QString& program, const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    // Waits without a time limit; if the program never starts, the ToolRun is returned as
    // constructed.
    if (!p.waitForStarted(-1)) return r;
    if (!input.isEmpty()) p.write(input);
    // Closing the write channel after the input lets a program reading standard input see its end.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    // A crash gives -1 instead of an exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // An unreadable file gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A file that cannot be opened is skipped without any message.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace folium::marc::testing
