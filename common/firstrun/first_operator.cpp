/*
 * Checks, detects and stores a database's first operator. insertFirstOperator writes inside a
 * caller's transaction, as the embedded first run does; addFirstOperator opens its own
 * transaction, takes a named lock and checks again that the table is empty, so two workstations
 * adding a first operator at once store only one.
 */
#include "common/firstrun/first_operator.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"

namespace folium::firstrun {

QString validateOperator(const FirstOperator& op, const QString& repeatedPassword) {
    // Fields are checked trimmed and in order, so only the first problem is reported; the password
    // comparison uses the untrimmed texts.
    if (op.login.trimmed().isEmpty()) return QStringLiteral("登录名不能为空！");
    if (op.name.trimmed().isEmpty()) return QStringLiteral("操作员姓名不能为空！");
    if (op.password.trimmed().isEmpty()) return QStringLiteral("密码不能为空！");
    if (op.password != repeatedPassword) return QStringLiteral("两次输入的密码不一致！");
    return {};
}

bool hasNoOperator(db::Database& db) {
    return db.scalar(QStringLiteral("select count(*) from \"user\"")).toLongLong() == 0;
}

namespace {

// In use, and every program's right set.
void insertRow(db::Database& db, const FirstOperator& op, const QString& storedPassword) {
    db.execute(QStringLiteral("insert into \"user\" (id, dlm, yhxm, yhmm, zt, cg, bm, jimu, lt, gaxu, qiro, wopa) "
                              "values (?, ?, ?, ?, 0, 1, 1, 1, 1, 1, 1, 1)"),
               {1, op.login.trimmed(), op.name.trimmed(), storedPassword});
}

}  // namespace

void insertFirstOperator(db::Database& db, const FirstOperator& op) {
    insertRow(db, op, auth::hashPassword(op.password));
}

bool addFirstOperator(db::Database& db, const FirstOperator& op) {
    const QString stored = auth::hashPassword(op.password);  // slow on purpose: made before the lock
    db::Transaction tx(db);
    db::lockNamed(db, QStringLiteral("user.first"));
    // Checked again under the lock, since another workstation may have inserted an operator after
    // this one last looked.
    if (!hasNoOperator(db)) return false;
    insertRow(db, op, stored);
    tx.commit();
    return true;
}

}  // namespace folium::firstrun
