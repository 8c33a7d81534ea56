#pragma once
// Writing seed rows: one prepared insert per table through the database class, every value bound.

#include <QList>
#include "common/db/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace folium::db::seed {

// Inserts `rows` into `table`, each row holding one value per name of `columns`
// (a null QVariant writes Null). Throws DbError with the database's message.
void insertRows(Database& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows);

// The parts of a new database's seed, in the order seedDatabase() writes them.
void seedParameters(Database& db);       // para: number lengths and lists
void seedMarcDefinitions(Database& db);  // mrc, mrcsub
void seedClassification(Database& db);   // fzfl, zlffb

}  // namespace folium::db::seed
