#include "admin/operators/operator_store.h"

#include "admin/operators/operator_id.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/row_as_read.h"

namespace folium::admin {

namespace {

// The columns written from the boxes, in this order, then the stored password when given.
QVariantList values(const OperatorInput& input) {
    QVariantList v = {input.name, input.login.trimmed(), input.unit, input.status, input.remark};
    for (bool right : input.rights) v << (right ? 1 : 0);
    return v;
}

const QString kColumns = QStringLiteral("yhxm,dlm,yhdw,zt,bz,bm,jimu,lt,gaxu,qiro,wopa,cg");

// The same columns as the window read them.
QVariantList valuesAsRead(const OperatorRow& asRead) {
    OperatorInput read;
    read.name = asRead.name;
    read.login = asRead.login;
    read.unit = asRead.unit;
    read.remark = asRead.remark;
    read.rights = asRead.rights;
    QVariantList before = values(read);
    before[3] = asRead.status;
    return before;
}

}  // namespace

namespace {

// A login another workstation stored first is refused by the table's unique key:
// the operator sees the window's own duplicate message, not the database's text.
template <typename Save>
auto refusingTakenLogin(Save save) {
    try {
        return save();
    } catch (const db::DbError& e) {
        if (db::isUniqueKeyRefusal(e)) throw LoginTaken();
        throw;
    }
}

}  // namespace

qint16 addOperator(db::Database& db, const OperatorInput& input) {
    const QString hash = auth::hashPassword(input.password);  // slow on purpose: made before the lock
    return refusingTakenLogin([&] {
        db::Transaction tx(db);
        const qint16 id = newOperatorId(db);
        QVariantList v = values(input);
        v << hash << id;
        db.execute(QStringLiteral("insert into [user] (%1,yhmm,id) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumns),
                   v);
        tx.commit();
        return id;
    });
}

void changeOperator(db::Database& db, const OperatorRow& asRead, const OperatorInput& input) {
    const QString hash = input.password.trimmed().isEmpty() ? QString() : auth::hashPassword(input.password);
    const QVariantList after = values(input);
    db::UpdateAsRead update(QStringLiteral("user"), {QStringLiteral("id")}, {asRead.id});
    update.set(kColumns.split(u','), valuesAsRead(asRead), after);
    if (!hash.isEmpty()) update.write(QStringLiteral("yhmm"), hash);
    refusingTakenLogin([&] { update.run(db); });
}

RemoveResult removeOperator(db::Database& db, const OperatorRow& asRead) {
    db::Transaction tx(db);
    db::lockNamed(db, QString::fromLatin1(kOperatorIdLock));
    const qint64 others = db.scalar(QStringLiteral("select count(*) from [user] where id<>?"), {asRead.id}).toLongLong();
    const qint64 mine = db.scalar(QStringLiteral("select count(*) from [user] where id=?"), {asRead.id}).toLongLong();
    if (mine == 0) return RemoveResult::Removed;
    if (others == 0) return RemoveResult::LastOperator;
    db::DeleteAsRead(QStringLiteral("user"), {QStringLiteral("id")}, {asRead.id})
        .check(kColumns.split(u','), valuesAsRead(asRead))
        .run(db);
    tx.commit();
    return RemoveResult::Removed;
}

}  // namespace folium::admin
