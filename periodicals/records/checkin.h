#pragma once
// Checking issues in (table ddgl): the arrived copies of an issue grow by the
// quantity checked in, its check-in date and remark are replaced; the last
// check-in can be taken back, and the arrived copies corrected by hand. An
// issue is addressed by periodical, year and issue number.
//
//   QList<IssueRow> issues = readIssues(db, qkid, 2026);
//   std::optional<CheckInUndo> undo = checkIn(db, {qkid, 2026, 3}, 6, today, "");
//   if (undo) undoCheckIn(db, *undo);            // takes its own copies back
//   correctArrived(db, {qkid, 2026, 3}, issues[0].sdsl, 10);   // the count as read, the new one

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::periodicals {

struct IssueKey {
    int qkbh = 0;
    int nf = 0;
    int qs = 0;
    bool operator==(const IssueKey&) const = default;
};

struct IssueRow {
    IssueKey key;
    std::optional<int> ydsl;  // expected copies
    std::optional<int> sdsl;  // arrived copies
    QString bz;               // check-in remark
};

// The periodical's issue rows of one year, by issue number.
QList<IssueRow> readIssues(db::Database& db, int qkid, int year);

// What a check-in added and replaced, for taking it back.
struct CheckInUndo {
    IssueKey key;
    int sdsl = 0;        // the arrived copies before (a Null count as 0)
    QDate ddrq;          // invalid: none
    QVariant bz;         // as it was, Null included
    int quantity = 0;    // the copies this check-in added
    QDate writtenDdrq;   // the date and remark it wrote
    QString writtenBz;
};

// Adds `quantity` to the issue's arrived copies (Null counts as 0) and sets its
// check-in date and remark, in one transaction. Nothing (and no change) when
// the issue has no row. A new count beyond 16 bits throws NumberError ("溢出").
std::optional<CheckInUndo> checkIn(db::Database& db, const IssueKey& key, qint16 quantity, const QDate& date,
                                   const QString& remark);
// Takes back the copies the check-in added, in the statement as the check-in adds
// them, so that a check-in of another workstation meanwhile is kept. The date and
// the remark go back to what they were only while no other check-in came after
// this one (the row still holds the count, date and remark this check-in left);
// otherwise they stay as the last check-in left them. Refused with
// db::RowChangedError, nothing changed, when the issue is gone or holds fewer
// copies than this check-in added (corrected meanwhile).
void undoCheckIn(db::Database& db, const CheckInUndo& undo);
// Sets the issue's arrived copies while the row still holds `asRead`, the count the
// form read (or last wrote itself); otherwise, or when the issue is gone, nothing is
// written and db::RowChangedError is thrown.
void correctArrived(db::Database& db, const IssueKey& key, const std::optional<int>& asRead, qint16 arrived);

// How many subscribers reach issue `qs`: those whose issue count (text as the
// grid shows it) is a number of at least `qs`; a count that is no number is
// skipped.
int subscribersReaching(const QStringList& issueCounts, int qs);

}  // namespace folium::periodicals
