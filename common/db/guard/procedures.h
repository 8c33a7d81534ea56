#pragma once
// The database's stored procedures, as C++ routines of ours in one registry.
//
// A routine has a name (looked up case-insensitively), declared input parameters
// (name and type; a leading "@" is ignored) and returns a result table:
//
//   ResultTable get_zch(Database& db, const ProcedureArgs& args) {
//       const QString flh = args.text("flh"); ...
//   }
//   void registerCatalogueRoutines(ProcedureRegistry& r) {
//       r.add("get_zch", {{"flh", QMetaType::QString}}, get_zch);
//   }
//
// Registration is explicit: a library that defines routines offers a
// registerXxxRoutines(ProcedureRegistry&) function and each program calls those it
// needs at start, into ProcedureRegistry::instance() (static initialisers in a static
// library are dropped by the linker when nothing else refers to their file).
//
//   ResultTable t = ProcedureRegistry::instance().call(db, "GET_ZCH", {{"@flh", "I247.5"}});

#include "common/db/database.h"
#include "common/db/result_table.h"

#include <QHash>
#include <QMetaType>
#include <functional>

namespace folium::db {

struct Param {
    QString name;
    QVariant value;
};
using Params = QList<Param>;

struct ParamSpec {
    QString name;
    QMetaType::Type type = QMetaType::QString;
};

// The parameters as a routine receives them: every declared one, converted to its
// type; one the caller left out is a null value of that type.
class ProcedureArgs {
public:
    QVariant value(const QString& name) const;  // throws DbError for an undeclared name
    QString text(const QString& name) const { return value(name).toString(); }
    bool isNull(const QString& name) const { return value(name).isNull(); }

private:
    friend class ProcedureRegistry;
    QHash<QString, QVariant> m_values;  // lower-case name without "@"
};

using Routine = std::function<ResultTable(Database&, const ProcedureArgs&)>;

class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();  // the program's registry

    // Adds (or replaces) a routine.
    void add(const QString& name, const QList<ParamSpec>& params, Routine routine);
    bool contains(const QString& name) const;
    QStringList names() const;  // lower case, sorted

    // Runs a routine. Throws DbError for an unknown routine, an undeclared parameter or
    // a value that does not convert to its declared type; the routine's own DbErrors pass through.
    ResultTable call(Database& db, const QString& name, const Params& params = {}) const;

private:
    struct Entry {
        QString name;
        QList<ParamSpec> params;
        Routine routine;
    };
    QHash<QString, Entry> m_entries;  // key: lower-case name
};

}  // namespace folium::db
