#pragma once
// What the classification pickers read of the schedule (fzfl) and of the
// general auxiliary table (zlffb). Every value is bound; a located text is
// matched anywhere inside the class numbers.
//
//   MainClasses(db)                    jb, jbsm of the main classes
//   SecondLevel(db, "T", limited)      ej, ejsm, jb under main class T
//   Detailed(db, "T", "TP", limited)   mx, mxsm, ej, jb under T and TP
//   Locate(db, "311")                  the most detailed level with a match
//   Categories(db) / AuxiliaryNumbers(db, "-0", withCategory)
//   AppendAuxiliary("TP311", "-61")    "TP311-61"

#include "common/db/result_table.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::catsave {

inline constexpr const char* kNoMainClasses = "基本分类信息未设置；请进入系统管理设置分类信息后再使用本功能!";
inline constexpr const char* kLocateEmpty = "您要求定位的分类号不能为空!";
inline constexpr const char* kLocateNotFound = "您定位的分类号没找到!";
inline constexpr const char* kAuxiliaryEmpty = "需要复分的分类号为空，请重新输入!";
inline constexpr const char* kNoCategories = "总论复分表信息未设置；请进入系统管理设置分类信息后再使用本功能!";

db::ResultTable MainClasses(db::Database& db);
// limited: the first 100 entries (the lists the browser opens with).
db::ResultTable SecondLevel(db::Database& db, const QString& jb, bool limited = false);
db::ResultTable Detailed(db::Database& db, const QString& jb, const QString& ej, bool limited = false);

struct LocateResult {
    enum Level { DetailLevel, SecondLevelFound, MainLevel, NotFound };
    Level level = NotFound;
    db::ResultTable detail;  // mx, mxsm, ej, jb (DetailLevel)
    db::ResultTable second;  // DetailLevel: ej, ejsm, jb of the first hit's ej; SecondLevelFound: ej, ejsm, jb, id
    db::ResultTable main;    // MainLevel: jb, jbsm, id
};
LocateResult Locate(db::Database& db, const QString& text);

db::ResultTable Categories(db::Database& db);
// withCategory: lb as a third column (the list a category click fills).
db::ResultTable AuxiliaryNumbers(db::Database& db, const QString& lb, bool withCategory);

QString AppendAuxiliary(const QString& classNo, const QString& picked);

}  // namespace folium::catsave
