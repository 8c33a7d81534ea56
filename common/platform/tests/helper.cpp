// Child process of the platform tests.
//   helper hold <program> [<file>]
//                                takes the single-instance guard (the machine's on
//                                <file> when one is named), prints "held" or
//                                "running", then waits until stdin closes
//   helper dump <file> [args]    writes its launch variables and arguments to <file>
#include "common/platform/single_instance.h"
#include "common/platform/starter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("hold")) {
        const auto guard = args.size() > 3 ? folium::platform::SingleInstance::onSharedFile(args[3])
                                           : std::make_unique<folium::platform::SingleInstance>(args[2]);
        std::printf("%s\n", guard->alreadyRunning() ? "running" : "held");
        std::fflush(stdout);
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
        }
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("dump")) {
        QFile file(args[2] + QLatin1String(".part"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QTextStream out(&file);
        out << "launch=" << qEnvironmentVariable(folium::platform::kLaunchVariable, QStringLiteral("<unset>")) << '\n';
        out << "maximised=" << (folium::platform::startMaximised() ? "yes" : "no") << '\n';
        out << "extra=" << qEnvironmentVariable("FOLIUM_TEST_EXTRA", QStringLiteral("<unset>")) << '\n';
        out << "args=" << args.mid(3).join(QLatin1Char('|')) << '\n';
        out.flush();
        file.close();
        // Appear complete at once, so the test never reads half a file.
        return QFile::rename(args[2] + QLatin1String(".part"), args[2]) ? 0 : 1;
    }
    return 2;
}
