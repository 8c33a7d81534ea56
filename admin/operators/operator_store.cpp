#include "admin/operators/operator_store.h"

#include "admin/operators/operator_id.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/named_lock.h"

namespace folium::admin {

namespace {

// The columns written from the boxes, in this order, then the stored password when given.
QVariantList values(const OperatorInput& input) {
    QVariantList v = {input.name, input.login.trimmed(), input.unit, input.status, input.remark};
    for (bool right : input.rights) v << (right ? 1 : 0);
    return v;
}

const QString kColumns = QStringLiteral("yhxm,dlm,yhdw,zt,bz,bm,jimu,lt,gaxu,qiro,wopa,cg");

}  // namespace

qint16 addOperator(db::Database& db, const OperatorInput& input) {
    const QString hash = auth::hashPassword(input.password);  // slow on purpose: made before the lock
    db::Transaction tx(db);
    const qint16 id = newOperatorId(db);
    QVariantList v = values(input);
    v << hash << id;
    db.execute(QStringLiteral("insert into [user] (%1,yhmm,id) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumns), v);
    tx.commit();
    return id;
}

void changeOperator(db::Database& db, qint64 id, const OperatorInput& input) {
    QString sql = QStringLiteral("update [user] set yhxm=?,dlm=?,yhdw=?,zt=?,bz=?,bm=?,jimu=?,lt=?,gaxu=?,qiro=?,wopa=?,cg=?");
    QVariantList v = values(input);
    if (!input.password.trimmed().isEmpty()) {
        sql += QStringLiteral(",yhmm=?");
        v << auth::hashPassword(input.password);
    }
    sql += QStringLiteral(" where id=?");
    v << id;
    if (db.execute(sql, v) == 0) throw db::DbError(QStringLiteral("该用户已被删除"));
}

RemoveResult removeOperator(db::Database& db, qint64 id) {
    db::Transaction tx(db);
    db::lockNamed(db, QString::fromLatin1(kOperatorIdLock));
    const qint64 others = db.scalar(QStringLiteral("select count(*) from [user] where id<>?"), {id}).toLongLong();
    const qint64 mine = db.scalar(QStringLiteral("select count(*) from [user] where id=?"), {id}).toLongLong();
    if (mine > 0 && others == 0) return RemoveResult::LastOperator;
    db.execute(QStringLiteral("delete from [user] where id=?"), {id});
    tx.commit();
    return RemoveResult::Removed;
}

}  // namespace folium::admin
