#pragma once
// A database with the tables of the suite, an operator row, and the scripted
// dialogs answering the forms' message boxes.

#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"

#include <QVariant>

#include <memory>

namespace folium::forms::testing {

struct OperatorSpec {
    int id = 4;
    QString login = QStringLiteral("wang");
    QString name = QStringLiteral("王编目");
    QString stored = QStringLiteral("stored-pass");  // yhmm as stored
    QVariant zt = 0;
    int bm = 1;
};

class FormsDbTest : public db::testing::DbTest {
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

    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }

    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> scope;
};

}  // namespace folium::forms::testing
