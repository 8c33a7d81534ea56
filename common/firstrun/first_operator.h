#pragma once
// The first operator of a database: the one who may start every program and
// adds the other operators later in system administration. The embedded first
// run stores it with the new database; the launcher asks for it when it opens a
// database that holds no operator at all (one made by the server utility).

#include <QString>

namespace folium::db { class Database; }

namespace folium::firstrun {

struct FirstOperator {
    QString login;     // "user".dlm
    QString name;      // "user".yhxm
    QString password;  // stored only as a hash
};

// Checks the typed operator; returns the message to show, or an empty text.
QString validateOperator(const FirstOperator& op, const QString& repeatedPassword);

// Whether the operator table holds no row at all.
bool hasNoOperator(db::Database& db);

// Inserts the operator (id 1, password hash, every right) inside the caller's
// transaction, into an operator table the caller knows to be empty.
void insertFirstOperator(db::Database& db, const FirstOperator& op);

// Stores the operator in a transaction of its own, unless another workstation
// stored an operator meanwhile: then stores nothing and returns false.
// Database failures throw db::DbError.
bool addFirstOperator(db::Database& db, const FirstOperator& op);

}  // namespace folium::firstrun
