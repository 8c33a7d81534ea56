/*
 * Gives reader-program tests a prepared database and the session that goes with it. SetUp points
 * the XDG data and config homes into a temporary folder and installs the scripted dialogs. It then
 * inserts operator 7 with the jimu right and five para rows, two of which carry reader types with
 * their loan rules and two units. Finally it builds a session with a six-digit card length and a
 * default template dated today. TearDown drops the dialogs scope before the base class tears down,
 * and the helpers add readers, count rows and check the next modal window.
 */
#pragma once
// A database with the suite's tables, an operator who may use the reader
// program, a few para rows, and the session the program would hold for him.

#include "readers/jimu/jimu_session.h"

#include "common/db/testing/program_fixture.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "readers/records/reader_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace folium::jimu::testing {

class JimuDbTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Settings and data files the forms write land under the temporary folder and vanish with
        // it.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        // While the scope lives, forms' dialogs are recorded in `dialogs` and answered from its
        // script.
        scope = std::make_unique<ui::DialogsScope>(dialogs);
        db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, jimu, id) values (?, ?, ?, 0, 1, ?)",
                     {kOperator.name, kOperator.login, kOperator.stored, kOperator.id});
        // Rows 1 and 2 carry the types and units the forms offer; rows 3 to 5 are left empty for
        // tests to fill.
        for (int i = 1; i <= 5; ++i) db().execute("insert into para (id) values (?)", {i});
        db().execute("update para set dzlx='教师', zdjs=10, jrrq=60, xjcs=2 where id=1");
        db().execute("update para set dzlx='学生', zdjs=5, jrrq=30, xjcs=1 where id=2");
        db().execute("update para set dzdw='中文系' where id=1");
        db().execute("update para set dzdw='物理系' where id=2");
        session = db::testing::programSession<JimuSession>(kOperator, testDatabase());
        session.cardLen = 6;
        session.readerTemplate = readers::DefaultTemplate(QDate::currentDate());
    }
    void TearDown() override {
        scope.reset();
        DbTest::TearDown();
    }

    void addReader(const QString& card, const QString& name, const QString& unit = QStringLiteral("中文系"),
                   const QString& type = QStringLiteral("学生")) {
        db::testing::addReader(db(), {.dzzh = card, .dzxm = name, .dzdw = unit, .dzlx = type});
    }
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

    // Id 7 is the user row whose dzmb the template tests read back.
    inline static const db::testing::TestOperator kOperator{7, QStringLiteral("li"), QStringLiteral("李读者"),
                                                           QStringLiteral("stored")};
    QTemporaryDir home;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> scope;
    JimuSession session;
};

// Runs `look` on the next modal window once it is open (it is not closed here).
inline void whenModalOpens(std::function<void(QWidget*)> look) {
    // The zero delay runs the check from inside the event loop the modal starts. It polls up to 30
    // s and passes null if no modal appears.
    QTimer::singleShot(0, [look] {
        QElapsedTimer t;
        t.start();
        while (!QApplication::activeModalWidget() && t.elapsed() < 30000) QTest::qWait(10);
        look(QApplication::activeModalWidget());
    });
}

}  // namespace folium::jimu::testing
