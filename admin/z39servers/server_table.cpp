/*
 * Reads and writes the marc_server rows through six text boxes, with the password passed through
 * auth::User_jm when stored and through auth::user_pm when read back. A server's list position is
 * its index in id order, and operators' [user].mserver values encode a position. Changes and
 * deletes go through UpdateAsRead and DeleteAsRead with the values as first read. removeServer
 * works in one transaction under catsave::serverListLock: it finds the position, computes each
 * operator's new mserver, and refuses before writing anything if an operator uses the server
 * remotely.
 */
#include "admin/z39servers/server_table.h"

#include "cataloguing/catalog_save/cataloguing_params.h"
#include "common/auth/scramble.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/row_as_read.h"

namespace folium::admin {

namespace {

// Columns in mc, ip, port, sjk, usr, pass order; only box 5 is altered, by User_jm.
QVariantList values(const ServerBoxes& boxes) {
    QString password = boxes[5];
    return {boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], auth::User_jm(password)};
}

}  // namespace

QList<ServerRow> readServers(db::Database& db) {
    // Ordering by id gives the list positions that mserver values refer to; removeServer reads in
    // the same order.
    const db::ResultTable t = db.select(QStringLiteral("select mc,ip,port,sjk,usr,pass,id from marc_server order by id"));
    QList<ServerRow> rows;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        ServerRow s;
        for (int b = 0; b < 5; ++b) s.boxes[b] = r.text(b);
        QString stored = r.text(5);
        s.boxes[5] = auth::user_pm(stored);
        s.id = r.integer(6);
        rows << s;
    }
    return rows;
}

// Only name, host, port and database are required; a box holding only spaces counts as blank.
int firstBlankBox(const ServerBoxes& boxes) {
    for (int i = 0; i < 4; ++i)
        if (boxes[i].trimmed().isEmpty()) return i;
    return -1;
}

void addServer(db::Database& db, const ServerBoxes& boxes) {
    db.execute(QStringLiteral("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)"), values(boxes));
}

void changeServer(db::Database& db, const ServerRow& asRead, const ServerBoxes& boxes) {
    // Both the as-read values and the new ones are passed, so the update goes ahead only while the
    // row still holds what was read.
    db::UpdateAsRead(QStringLiteral("marc_server"), {QStringLiteral("id")}, {asRead.id})
        .set(QStringLiteral("mc,ip,port,sjk,usr,pass").split(u','), values(asRead.boxes), values(boxes))
        .run(db);
}

RemoveServerResult removeServer(db::Database& db, const ServerRow& asRead) {
    const qint64 id = asRead.id;
    db::Transaction tx(db);
    // Taken before the list and the users are read, within the transaction that applies the moves.
    db::lockNamed(db, catsave::serverListLock());
    const db::ResultTable list = db.select(QStringLiteral("select id,mc from marc_server order by id"));
    int position = -1;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.row(i).integer(0) == id) position = i;
    // A row that is already gone counts as removed, and nothing is written.
    if (position < 0) return {true, {}};  // already gone

    const db::ResultTable users =
        db.select(QStringLiteral("select id,yhxm,mserver from [user] where mserver is not null order by id"));
    struct Move {
        qint64 user;
        QVariant mserver;
    };
    QList<Move> moves;
    for (int i = 0; i < users.rowCount(); ++i) {
        const db::Row u = users.row(i);
        const std::optional<catsave::ServerChoice> c = catsave::DecodeMserver(u.value(2));
        // Values that do not decode, such as -1, and servers before the removed one keep their
        // mserver.
        if (!c || c->position < position) continue;
        if (c->position == position) {
            // Refused before any write; the transaction is never committed.
            if (c->remote)
                return {false, QStringLiteral("操作员[%1]正在使用服务器[%2]进行异地查重，不能删除！")
                                   .arg(u.text(1).trimmed(), list.row(position).text(1).trimmed())};
            // Chosen but not in use: no server is chosen any more.
            moves << Move{u.integer(0), QVariant(QMetaType::fromType<int>())};
        } else {
            // Later servers move up one place, e.g. position 3 becomes 2 when position 1 is
            // removed.
            moves << Move{u.integer(0), catsave::EncodeMserver(c->remote, c->position - 1)};
        }
    }
    // Deleted only while the row still holds its as-read values; the mserver moves follow in the
    // same transaction.
    db::DeleteAsRead(QStringLiteral("marc_server"), {QStringLiteral("id")}, {id})
        .check(QStringLiteral("mc,ip,port,sjk,usr,pass").split(u','), values(asRead.boxes))
        .run(db);
    for (const Move& m : moves)
        db.execute(QStringLiteral("update [user] set mserver=? where id=?"), {m.mserver, m.user});
    tx.commit();
    return {true, {}};
}

}  // namespace folium::admin
