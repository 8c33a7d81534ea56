#pragma once
// The source files of the import tests, written once per test program by
// make_fixtures.py (Debian's xlwt and dbf) into a temporary folder.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::import::testing {

inline QString fixtureDir() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QProcess p;
        const QString script = qEnvironmentVariable("FOLIUM_SOURCE_DIR") + "/readers/import/tests/make_fixtures.py";
        p.start("/usr/bin/python3", {script, dir.path()});
        p.waitForFinished(-1);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    return dir.path();
}

inline QString fixture(const QString& name) {
    return fixtureDir() + "/" + name;
}

}  // namespace folium::import::testing
