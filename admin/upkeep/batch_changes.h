#pragma once
// Batch changes of copies and readers ("数据批修改"): each change is one
// transaction, every typed value a bound value.
//
//   changeCopyStatus(db, "借出", "馆藏")     copies whose status is exactly 借出
//   checkBarcodeRange("100", "0000200")     the refusal's message (texts compared)
//   changeLocationByRange(db, "二楼", "0001", "0200")
//   changeLocation(db, "一楼", "二楼")        copies whose location is exactly 一楼
//   copiesChangedMessage(CopyChange::Status, n)   what the window says after a change
//   changeReaderUnit(db, "一", "二")          一年级二班 -> 二年级二班 (first occurrence)
//   changeExpiry(db, old, new)
//   deleteReaders(db, ReaderSelection::Unit, "一年级二班")
//   cancelReaders(db, "一年级二班")            card status 注销

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::upkeep {

// Copies whose status equals `oldStatus` get `newStatus`. An empty old status
// changes nothing. Returns the copies changed.
int changeCopyStatus(db::Database& db, const QString& oldStatus, const QString& newStatus);

enum class RangeField { Start, End };
struct RangeRefusal {
    QString message;
    RangeField focus;
};
// Both texts as typed (trimmed by the caller): empty, or start after end.
std::optional<RangeRefusal> checkBarcodeRange(const QString& start, const QString& end);

int changeLocationByRange(db::Database& db, const QString& newLocation, const QString& start, const QString& end);
// Copies whose location equals the old one, as the status change matches
// statuses. Returns the copies changed.
int changeLocation(db::Database& db, const QString& oldLocation, const QString& newLocation);

enum class CopyChange { Status, Location };
// "图书状态修改成功!共修改[3]册图书。"; when no copy changed, says so and
// claims no success: "没有符合条件的图书，图书状态未修改!".
QString copiesChangedMessage(CopyChange change, int changed);

// The first occurrence of `oldText` in `unit` replaced by `newText`; the unit
// unchanged when it does not hold the old text.
QString replaceFirst(const QString& unit, const QString& oldText, const QString& newText);
// Every reader whose unit contains the old text (an empty old text: none).
int changeReaderUnit(db::Database& db, const QString& oldText, const QString& newText);

int changeExpiry(db::Database& db, const QDate& oldDate, const QDate& newDate);

enum class ReaderSelection { Unit, Status };

struct DeletionResult {
    int deleted = 0;
    QStringList kept;  // cards of readers who still hold loans, fines or reservations
};
// Readers whose unit (or card status) equals the text. Readers who still hold
// loans, owe fines or have reservations are kept and listed.
DeletionResult deleteReaders(db::Database& db, ReaderSelection by, const QString& value);
// The message for a deletion: "读者批删除成功!" and, when readers were kept, which.
QString deletionMessage(const DeletionResult& result);

// Card status 注销 for the readers of the unit.
int cancelReaders(db::Database& db, const QString& unit);

}  // namespace folium::upkeep
