#pragma once
// The database routine of the periodicals program:
//
//   upd_qksl(@nf, @qkid, @qs, @ydsl)   afterwards ddgl holds exactly one row for the
//       periodical @qkid, year @nf (four digits, given as text) and issue @qs, whose
//       expected copies are @ydsl; an existing row keeps its arrived copies, check-in
//       date, remark and binding mark, a new one starts with 0 arrived and not bound.
//
//   registerPeriodicalRoutines(db::ProcedureRegistry::instance());   once at start

namespace folium::db {
class ProcedureRegistry;
}

namespace folium::periodicals {

void registerPeriodicalRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::periodicals
