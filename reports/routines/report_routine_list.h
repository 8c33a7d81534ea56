/*
 * Declares the fourteen report routines, each taking a database and the named run arguments and
 * returning a result table, the shape report_routines.cpp stores as db::Routine. They are grouped
 * by the file that defines them, and report_routines.cpp pairs each one with its sel_ name.
 */
#pragma once
// The report routines by file (loans, readers, copies, fines), registered
// together in report_routines.cpp.

#include "common/db/guard/procedures.h"

namespace folium::reports {

db::ResultTable sel_jsqd(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_hsqd(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_jylb(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_dzchd(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_dzphb(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_dzls(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_wxls(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_wxphb(db::Database& db, const db::ProcedureArgs& args);

// Defined in reader_reports.cpp; both read the card number range and the unit pattern but no
// dates.
db::ResultTable sel_dzbz(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_dzgs(db::Database& db, const db::ProcedureArgs& args);

db::ResultTable sel_ccqd(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_dssh(db::Database& db, const db::ProcedureArgs& args);

db::ResultTable sel_fktj(db::Database& db, const db::ProcedureArgs& args);
db::ResultTable sel_qktj(db::Database& db, const db::ProcedureArgs& args);

}  // namespace folium::reports
