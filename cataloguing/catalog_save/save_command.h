#pragma once
// The MARC editor's save: the record row, then the copies, in one transaction.
//
//   SaveTarget t = ChooseSaveTarget(fromCatalogue, editState, hit, recordFlh);
//   SaveOutcome o = SaveCatalogue(db, session, table, leader, request, copies);
//
// The window runs the record check first and calls SaveCatalogue only when
// it lets the save go on; it shows o.notices in order, and then:
//   o.stage == Refused        nothing written (a state the table does not know)
//   o.stage == RecordFailed   nothing written: a database error or no control number
//                             stopped the record
//   o.stage == RecordChanged  nothing written: another workstation changed or deleted
//                             the record since the window read it (o.record.rowChanged).
//                             o.recordNow is its row as stored now, the current row;
//                             without a row it was deleted, told as RecordRemovedMessage
//                             (record_read_anew.h), and the window keeps nothing to save
//                             against it. Otherwise the window reads the record anew,
//                             keeping the operator's changes (record_read_anew.h), and
//                             tells RecordChangedMessage before o.notices: the pending
//                             copies another workstation changed meanwhile too, told and
//                             shown as stored now as under CopiesRefused (o.problem the
//                             first of them); the copies shown unchanged that it removed
//                             leave the grid. The copies stay pending; the next 保存,
//                             comparing with o.recordNow, stores the rest
//   o.stage == CopiesRefused  nothing written: o.problem names the grid cell to open
//                             (row 0: none, the copy named left the grid); the copies stay
//                             pending, the window keeps its state. A copy deleted in the
//                             grid that a reader has reserved (ReservedCopyMessage), that
//                             the database's references keep (its loan, LentCopyMessage;
//                             ReferencedCopyMessage when nothing read explains it), or that
//                             another workstation changed since the grid read it (lent,
//                             reserved, StatusChangedCopyMessage, ChangedCopyMessage) stands
//                             in the grid again as it is stored now, its deletion taken
//                             back; a changed copy the grid changed too shows as stored now
//                             (ChangedCopyMessage), the grid's change to it dropped; a copy
//                             removed meanwhile leaves the grid (RemovedCopyMessage). The
//                             next 保存 stores the other changes
//   o.stage == Failed         nothing written: a database error after the record (the
//                             copies' batch), told as "保存书目错误：" and its description;
//                             a conflict the batch does not name, db::rowChangedMessage() alone
//   o.stage == Saved          the record and the copies are stored together: the hit list
//                             becomes o.record.saved (the row as written, what the next save
//                             compares with), the state "xg", the list of new barcodes is
//                             emptied and the editor returns to browsing
//
// The copies deleted in the grid are looked at under the lock the desks take on a
// copy to lend, renew or reserve it (db::copyLoansLock): a loan or reservation being
// saved is in before, and none is saved for them until the save is over. A renewal
// counter a finished loan left behind (tsxj, its copy without a loan) goes with its
// copy, in the transaction.
//
// The record row is written before the copies are checked, as always; but the
// two are one transaction, so a refusal of either leaves both unwritten, and a
// record that another workstation changed or removed is refused before any
// copy is written. The record's number of copies is counted from the copies
// stored, once they are written (StoreCopyCount). Only a save of Saved changes the
// table's 001 and the rows' identities (marc::MarkRowsAsWritten), the leader,
// session.curKzh and the session's barcode range and counter.
//
// With automatic barcodes, a save that stores new copies moves the operator's
// stored counter on past their barcodes, in its transaction (cat::TakeBarcodeCounter):
// never back, never outside the stored range, never to what the session holds, and
// not at all when the range was set anew since the session read it; the session
// then follows the stored range and counter (cat::FollowStoredCounter).
//
// Which row a save writes, by where the hit came from and the editing state:
//   catalogue hit, "xs" / "tl"   a new record, new sequence number
//   catalogue hit, "fb"          the hit's row, its sequence number kept
//   catalogue hit, "dj"          a new record with the hit's sequence number
//   catalogue hit, "xg"          the hit's row; a new sequence number only when
//                                the class number changed (or none is stored)
//   pool hit, any state          a new record, new sequence number
// Another state on a catalogue hit: "书目编辑状态错误，请与管理员联系！".

#include "cataloguing/catalog_save/catalog_row.h"

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"
#include "cataloguing/marc/field_table.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace folium::db {
class Database;
class Recordset;
}  // namespace folium::db

namespace folium::catsave {

inline constexpr const char* kBadEditState = "书目编辑状态错误，请与管理员联系！";

// The current hit row's control number (column 0), class number (10) and
// sequence number (11).
struct HitRow {
    QString kzh;
    QString flh;
    QVariant zch;
};

struct SaveTarget {
    bool known = false;       // false: the state is not one the save knows
    QString kzh;              // "0" for a new record
    bool newSequence = true;  // false: the hit's zch is kept
};

SaveTarget ChooseSaveTarget(bool fromCatalogue, const QString& editState, const std::optional<HitRow>& hit,
                            const QString& recordFlh);

// One copy as the holdings grid shows it: barcode (grid column 1), price (4)
// and set price (5).
struct CopyCells {
    QString barcode, price, setPrice;
};

// A grid cell the save stops at (grid row 1 = first copy) and its message.
struct CellProblem {
    Notice notice;
    int row = 0;
    int column = 0;
};

// The copies' checks in their order: each row's barcode length and prices,
// then equal barcodes among the rows (the later row is named), then the new
// barcodes against the copies table. `newBarcodes` are (grid row, barcode)
// pairs in list order; pairs with an empty barcode are skipped.
std::optional<CellProblem> CheckCopies(db::Database& db, const QList<CopyCells>& rows, int barcodeLen,
                                       const QList<QPair<QString, QString>>& newBarcodes);

// "图书[" + barcode + "]尚有预约，不能删除！": a copy a reader reserved is not deleted.
QString ReservedCopyMessage(const QString& barcode);
// Whether a reader has reserved the copy now (tsyj).
bool CopyIsReserved(db::Database& db, const QString& barcode);
// "图书[" + barcode + "]已借出，不能删除！": a copy with a loan row is not deleted.
QString LentCopyMessage(const QString& barcode);
// "图书[" + barcode + "]仍被其他数据引用，不能删除！": rows of another kind name it.
QString ReferencedCopyMessage(const QString& barcode);
// "图书[" + barcode + "]状态已被其他工作站改为[" + status + "]，不能删除！"
QString StatusChangedCopyMessage(const QString& barcode, const QString& status);
// "图书[" + barcode + "]已被其他工作站修改，不能删除！" (deleting) or
// "图书[" + barcode + "]已被其他工作站修改，不能保存，请查看后再修改！".
QString ChangedCopyMessage(const QString& barcode, bool deleting);
// "图书[" + barcode + "]已被其他工作站删除！"
QString RemovedCopyMessage(const QString& barcode);
// Why the copy cannot be deleted now: its loan (lt), else its reservation; nothing
// when neither holds it. A leftover renewal counter (tsxj) does not: it goes with it.
std::optional<QString> CopyDeletionRefusal(db::Database& db, const QString& barcode);

// The copies recordset (columns kzh, tmh, jc, cz, jg, tj, czy, rkrq, zt) as the grid shows it.
QList<CopyCells> CopyCellsOf(const db::Recordset& copies);

struct SaveRequest {
    bool fromCatalogue = false;
    QString editState;
    std::optional<HitRow> hit;
    QList<QPair<QString, QString>> newBarcodes;  // chkbk
    // A form with its own rules for the row (the simple editor) gives the
    // target itself, and the hit's sequence number it keeps in hitZch.
    std::optional<SaveTarget> target;
    QVariant hitZch;
    QVariantMap columns;  // CatalogRecordRequest::columns
    // The current hit row as the window read it (CatalogRecordRequest::asRead):
    // compared before a catalogued record is rewritten.
    QVariantMap asRead;
};

struct SaveOutcome {
    enum Stage { Refused, RecordFailed, RecordChanged, CopiesRefused, Failed, Saved };
    Stage stage = Refused;
    CatalogRecordResult record;
    db::Recordset recordNow;  // RecordChanged: the record's row as stored now (none: deleted)
    std::optional<CellProblem> problem;
    QList<Notice> notices;
};

inline constexpr const char* kSaveError = "保存书目错误：";

SaveOutcome SaveCatalogue(db::Database& db, cat::CatalogueSession& session, marc::MarcFieldTable& table,
                          marc::Leader& leader, const SaveRequest& request, db::Recordset& copies);

}  // namespace folium::catsave
