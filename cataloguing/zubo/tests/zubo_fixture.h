#pragma once
// A database with the tables of the suite, an operator row, and the session
// values the program would hold for him.

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "cataloguing/frame/catalogue_session.h"

#include <QVariant>

namespace folium::zubo::testing {

struct OperatorSpec {
    int id = 4;
    QString login = QStringLiteral("wang");
    QString name = QStringLiteral("王编目");
    QString stored = QStringLiteral("stored-pass");  // yhmm as stored
    QVariant zt = 0;
    int bm = 1;
};

class ZuboDbTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        scope = std::make_unique<ui::DialogsScope>(dialogs);
    }
    void TearDown() override {
        scope.reset();
        DbTest::TearDown();
    }

    void addOperator(const OperatorSpec& op = {}) {
        db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, bm, id) values (?, ?, ?, ?, ?, ?)",
                     {op.name, op.login, op.stored, op.zt, op.bm, op.id});
    }

    // The session of the operator as the start would fill it.
    cat::CatalogueSession sessionFor(const OperatorSpec& op = {}) {
        cat::CatalogueSession s;
        s.loginName = op.login;
        s.operatorName = op.name;
        s.password = op.stored;
        s.connectString = testDatabase().connectionString().toString();
        s.userId = qint16(op.id);
        s.libraryName = QStringLiteral("测试图书馆");
        s.barcodeStep = 1;
        return s;
    }

    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> scope;
};

}  // namespace folium::zubo::testing
