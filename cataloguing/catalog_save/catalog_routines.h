#pragma once
// The look-ups a catalogue row takes beside the record itself: the call
// number's sequence number, the author number and the subject words.
//
//   get_zch(db, "I247.5")   the next sequence number of that class number:
//                           the largest zch among the sm rows of that flh, plus
//                           one; 1 when there is none. A blank class number
//                           gives 0 and "取种次号错误：分类号为空！"; a failing
//                           routine 0 and "DataBase Error:" + the reason.
//   GetZzm(db, "张三")      the zzhm author number of the first character;
//                           empty for a blank author or a single-byte first
//                           character. Failure: "Get ZZM Error:" + reason.
//   GetZtc(db, "I24")       the schedule's description of the class number,
//                           level by length (1: jbsm, 2-3: ejsm, 4+: mxsm);
//                           empty when there is no entry. Failure:
//                           "Get ZTC Error:" + reason.
//
// get_zch is a routine of the database's registry; a program registers it at
// start with registerCatalogueRoutines(ProcedureRegistry::instance()).

#include "common/notice/notice.h"

#include <QString>

namespace folium::db {
class Database;
class ProcedureRegistry;
}  // namespace folium::db

namespace folium::catsave {

inline constexpr const char* kNoClassNumber = "取种次号错误：分类号为空！";

void registerCatalogueRoutines(db::ProcedureRegistry& registry);

Outcome<qint16> get_zch(db::Database& db, const QString& flh);
Outcome<QString> GetZzm(db::Database& db, const QString& author);
Outcome<QString> GetZtc(db::Database& db, const QString& flh);

}  // namespace folium::catsave
