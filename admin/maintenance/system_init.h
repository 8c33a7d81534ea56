#pragma once
// System initialisation: the working data emptied in seventeen steps, each one
// transaction over a whole table that takes effect by itself, so that the run can
// be stopped between two steps (what was done stays done). A step takes with it the
// rows that cannot outlive what it deletes: the copies their loans, renewal counters
// and reservations, the readers theirs, the periodicals their subscribers and
// issues, the order heads their lines, and with 清空书目库 the records their copies.
//
//   db::WholeCatalogueLock lock(db, QStringLiteral("系统初始化"));
//   for (int step = 1; step <= kInitSteps; ++step) {
//       if (!initProgressText(step).isEmpty()) showCaption(initProgressText(step));
//       runInitStep(db, lock, step, choice);       // throws db::DbError
//   }
//   lock.check();                                  // still held: the run is whole
//   writeInitLog(db, operatorName, initDoneRemark(now));
//
// Operators, the copy-cataloguing pool, the reference tables and the other lists
// of para stay; the catalogue records stay (sequence numbers reset) or go, as chosen.

#include <QDateTime>
#include <QString>

namespace folium::db {
class Database;
class WholeCatalogueLock;
}

namespace folium::admin {

inline constexpr int kInitSteps = 17;

enum class CatalogueChoice {
    ResetSequenceNumbers,  // 初始化书目库: sm keeps its rows, every zch becomes 0
    Empty,                 // 清空书目库: sm is emptied
};

// The window caption shown while the step runs; empty for step 16, which leaves
// the caption as it was.
QString initProgressText(int step);

// Runs step 1 … 17 under `lock`, taken by the caller for the whole run; a step a
// desk's new row refuses runs again (three times in all). Throws db::DbError, and
// db::WholeCatalogueLost, the step undone, when the lock was lost meanwhile.
void runInitStep(db::Database& db, const db::WholeCatalogueLock& lock, int step, CatalogueChoice choice);

// The log remarks: "[date][time]系统初始化!" and
// "[date][time]系统初始化操作于[time]取消!" with the workstation's texts.
QString initDoneRemark(const QDateTime& now);
QString initCancelRemark(const QDateTime& now);

// One "操作" row of "系统管理" with the remark. Throws db::DbError.
void writeInitLog(db::Database& db, const QString& operatorName, const QString& remark);

}  // namespace folium::admin
