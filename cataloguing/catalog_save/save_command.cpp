#include "cataloguing/catalog_save/save_command.h"

#include "cataloguing/catalog_save/record_read_anew.h"

#include "cataloguing/routines/operator_settings.h"
#include "common/db/database.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"
#include "common/text/describe.h"

namespace folium::catsave {

namespace {

QString cellText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// A stored sequence number worth keeping: a number above 0.
bool hasSequence(const QVariant& zch) {
    bool ok = false;
    return !zch.isNull() && zch.toString().trimmed().toLongLong(&ok) > 0 && ok;
}

Notice cellNotice(const QString& text) { return info(text); }

// A copy of the batch refused for what it holds now (the batch rolled back, or
// found so before it ran): another workstation changed or removed it since the grid
// read it, or the references keep a deleted one. Told by barcode and why; the copy
// stands in the grid as it is stored now (a deleted one with its deletion taken back)
// or leaves it when it is gone, and the other changes stay pending for the next 保存.
std::optional<CellProblem> refusedCopy(db::Database& db, db::Recordset& copies, const QVariantList& key,
                                       bool referenced) {
    const QString barcode = key.constFirst().toString();
    const qsizetype deletedIndex = copies.deletedValues(QStringLiteral("tmh")).indexOf(QVariant(barcode));
    const bool deleted = deletedIndex >= 0;
    if (referenced && !deleted) return std::nullopt;
    const QString statusAsRead =
        deleted ? cellText(copies.deletedValues(QStringLiteral("zt")).value(deletedIndex)) : QString();
    const int row = copies.rereadRow(key);
    if (row == -2) return std::nullopt;
    if (row == -1) return CellProblem{cellNotice(RemovedCopyMessage(barcode)), 0, 1};
    QString text;
    if (!deleted) {
        text = ChangedCopyMessage(barcode, false);
    } else if (std::optional<QString> why = CopyDeletionRefusal(db, barcode)) {
        text = *why;
    } else if (const QString status = cellText(copies.valueAt(row, copies.columnIndex(QStringLiteral("zt"))));
               status != statusAsRead) {
        text = StatusChangedCopyMessage(barcode, status);
    } else {
        text = referenced ? ReferencedCopyMessage(barcode) : ChangedCopyMessage(barcode, true);
    }
    return CellProblem{cellNotice(text), row + 1, 1};
}

// The batch's refusal of a copy it names; a new copy's refusal is not one.
std::optional<CellProblem> refusedCopy(db::Database& db, db::Recordset& copies, const db::BatchError& batch) {
    if (batch.key().isEmpty() || !(batch.isConflict() || batch.isReferenced())) return std::nullopt;
    return refusedCopy(db, copies, batch.key(), batch.isReferenced());
}

// The copies the grid shows unchanged that another workstation removed since it
// read them leave it, as the record is read anew.
void dropCopiesRemovedMeanwhile(db::Database& db, const QString& kzh, db::Recordset& copies) {
    if (!copies.isOpen()) return;
    QVariantList stored;
    for (const QVariantList& row : db.select(QStringLiteral("select tmh from scxx where kzh=?"), {kzh}).rows)
        stored << row.value(0);
    const int tmh = copies.columnIndex(QStringLiteral("tmh"));
    QVariantList gone;
    for (int row = 0; row < copies.recordCount(); ++row)
        if (copies.rowState(row) == db::RowState::Unchanged && !stored.contains(copies.valueAt(row, tmh)))
            gone << copies.valueAt(row, tmh);
    for (const QVariant& barcode : gone) copies.rereadRow({barcode});
}

}  // namespace

SaveTarget ChooseSaveTarget(bool fromCatalogue, const QString& editState, const std::optional<HitRow>& hit,
                            const QString& recordFlh) {
    if (!fromCatalogue) return {true, QStringLiteral("0"), true};
    const QString hitKzh = hit ? hit->kzh : QString();
    if (editState == QLatin1String("xs") || editState == QLatin1String("tl")) return {true, QStringLiteral("0"), true};
    if (editState == QLatin1String("fb")) return {true, hitKzh, false};
    if (editState == QLatin1String("dj")) return {true, QStringLiteral("0"), false};
    if (editState == QLatin1String("xg")) {
        // A catalogued title keeps its call number while its class stays.
        const bool keep = hit && hit->flh.trimmed() == recordFlh.trimmed() && hasSequence(hit->zch);
        return {true, hitKzh, !keep};
    }
    return {false, QString(), false};
}

QList<CopyCells> CopyCellsOf(const db::Recordset& copies) {
    QList<CopyCells> rows;
    if (!copies.isOpen()) return rows;
    const int tmh = copies.columnIndex(QStringLiteral("tmh"));
    const int jg = copies.columnIndex(QStringLiteral("jg"));
    const int tj = copies.columnIndex(QStringLiteral("tj"));
    for (int r = 0; r < copies.recordCount(); ++r)
        rows.append({cellText(copies.valueAt(r, tmh)), cellText(copies.valueAt(r, jg)), cellText(copies.valueAt(r, tj))});
    return rows;
}

QString ReservedCopyMessage(const QString& barcode) {
    return QStringLiteral("图书[") + barcode + QStringLiteral("]尚有预约，不能删除！");
}

bool CopyIsReserved(db::Database& db, const QString& barcode) {
    return db.scalar(QStringLiteral("select count(*) from tsyj where tmh=?"), {barcode}).toInt() > 0;
}

QString LentCopyMessage(const QString& barcode) {
    return QStringLiteral("图书[") + barcode + QStringLiteral("]已借出，不能删除！");
}

QString ReferencedCopyMessage(const QString& barcode) {
    return QStringLiteral("图书[") + barcode + QStringLiteral("]仍被其他数据引用，不能删除！");
}

QString StatusChangedCopyMessage(const QString& barcode, const QString& status) {
    return QStringLiteral("图书[") + barcode + QStringLiteral("]状态已被其他工作站改为[") + status +
           QStringLiteral("]，不能删除！");
}

QString ChangedCopyMessage(const QString& barcode, bool deleting) {
    return QStringLiteral("图书[") + barcode +
           (deleting ? QStringLiteral("]已被其他工作站修改，不能删除！")
                     : QStringLiteral("]已被其他工作站修改，不能保存，请查看后再修改！"));
}

QString RemovedCopyMessage(const QString& barcode) {
    return QStringLiteral("图书[") + barcode + QStringLiteral("]已被其他工作站删除！");
}

std::optional<QString> CopyDeletionRefusal(db::Database& db, const QString& barcode) {
    if (db.scalar(QStringLiteral("select count(*) from lt where tmh=?"), {barcode}).toInt() > 0)
        return LentCopyMessage(barcode);
    if (CopyIsReserved(db, barcode)) return ReservedCopyMessage(barcode);
    return std::nullopt;
}

std::optional<CellProblem> CheckCopies(db::Database& db, const QList<CopyCells>& rows, int barcodeLen,
                                       const QList<QPair<QString, QString>>& newBarcodes) {
    for (int i = 0; i < rows.size(); ++i) {
        const CopyCells& c = rows[i];
        const int row = i + 1;
        if (c.barcode.isEmpty() || c.barcode.size() != barcodeLen)
            return CellProblem{cellNotice(QStringLiteral("图书条码号[") + c.barcode + QStringLiteral("]错误！")), row, 1};
        if (c.price.isEmpty())
            return CellProblem{cellNotice(QStringLiteral("图书[") + c.barcode + QStringLiteral("]单价错误！")), row, 4};
        if (c.setPrice.isEmpty())
            return CellProblem{cellNotice(QStringLiteral("图书[") + c.barcode + QStringLiteral("]套价错误！")), row, 5};
    }
    for (int i = 0; i < rows.size(); ++i)
        for (int j = i + 1; j < rows.size(); ++j)
            if (rows[i].barcode == rows[j].barcode)
                return CellProblem{cellNotice(QStringLiteral("图书条码号[") + rows[j].barcode + QStringLiteral("]重复！")),
                                   j + 1, 1};
    for (const auto& [row, barcode] : newBarcodes) {
        if (barcode.isEmpty()) continue;
        if (db.select(QStringLiteral("select tmh from scxx where tmh=?"), {barcode}).rowCount() > 0)
            return CellProblem{cellNotice(QStringLiteral("图书条码号[") + barcode + QStringLiteral("]重复！")), row.toInt(),
                               1};
    }
    return std::nullopt;
}

SaveOutcome SaveCatalogue(db::Database& db, cat::CatalogueSession& session, marc::MarcFieldTable& table,
                          marc::Leader& leader, const SaveRequest& request, db::Recordset& copies) {
    SaveOutcome out;
    // What a save that writes nothing gives back unchanged.
    const marc::MarcFieldTable tableBefore = table;
    const marc::Leader leaderBefore = leader;
    const qint32 curKzhBefore = session.curKzh;
    auto nothingWritten = [&](SaveOutcome::Stage stage) {
        out.stage = stage;
        table = tableBefore;
        leader = leaderBefore;
        session.curKzh = curKzhBefore;
        out.record.saved = {};
        return out;
    };
    try {
        const SaveTarget target =
            request.target ? *request.target
                           : ChooseSaveTarget(request.fromCatalogue, request.editState, request.hit,
                                              RecordClassNumber(table));
        if (!target.known) {
            out.notices.append(info(QString::fromUtf8(kBadEditState)));
            return out;
        }
        CatalogRecordRequest r;
        r.kzh = target.kzh;
        r.newSequence = target.newSequence;
        r.hitZch = request.target ? request.hitZch : request.hit ? request.hit->zch : QVariant();
        r.columns = request.columns;
        r.asRead = request.asRead;

        // The record and its copies are written together or not at all.
        db::Transaction tx(db);
        out.record = CreateCatalogRecord(db, session, table, leader, r);
        out.notices += out.record.notices;
        if (out.record.rowChanged) {
            // Another workstation changed or deleted the record since the window read
            // it: the window reads it anew (the record's message is the editor's, once
            // it has kept the operator's changes), and the pending copies that were
            // changed meanwhile too are told and shown as stored now, so that the next
            // 保存 stores the rest.
            nothingWritten(SaveOutcome::RecordChanged);
            out.recordNow = db::Recordset::open(db, QStringLiteral("select * from sm where kzh=?"), {target.kzh},
                                                QStringLiteral("sm"), {QStringLiteral("kzh")});
            if (out.recordNow.recordCount() == 0) {
                out.notices.prepend(info(RecordRemovedMessage(cellText(request.asRead.value(QStringLiteral("sm"))))));
                return out;
            }
            out.recordNow.moveFirst();
            dropCopiesRemovedMeanwhile(db, target.kzh, copies);
            for (const QVariantList& key : copies.isOpen() ? copies.changedMeanwhile() : QList<QVariantList>{}) {
                std::optional<CellProblem> refused = refusedCopy(db, copies, key, false);
                if (!refused) continue;
                out.notices.append(refused->notice);
                if (!out.problem || out.problem->row == 0) out.problem = std::move(refused);
            }
            return out;
        }
        if (!out.record.written) return nothingWritten(SaveOutcome::RecordFailed);

        // A copy deleted in the grid goes only while no reader has reserved it; the
        // renewal counters a finished loan left go with it. One still on loan is kept
        // by its loan's reference, after the batch has compared the copy as read.
        if (copies.isOpen()) {
            const QVariantList deleted = copies.deletedValues(QStringLiteral("tmh"));
            QStringList locks;
            for (const QVariant& barcode : deleted)
                if (const QString lock = db::copyLoansLock(barcode.toString()); !locks.contains(lock)) locks << lock;
            locks.sort();
            if (!locks.isEmpty()) db::lockNamed(db, locks);
            for (int i = 0; i < deleted.size(); ++i) {
                const QString barcode = deleted[i].toString();
                if (!CopyIsReserved(db, barcode)) continue;
                // Shown again as it is stored now.
                out.problem = CellProblem{cellNotice(ReservedCopyMessage(barcode)), copies.rereadRow({barcode}) + 1, 1};
                out.notices.append(out.problem->notice);
                return nothingWritten(SaveOutcome::CopiesRefused);
            }
            for (const QVariant& barcode : deleted)
                db.execute(QStringLiteral("delete from tsxj where tmh=? and not exists (select 1 from lt where lt.tmh = tsxj.tmh)"),
                           {barcode});
        }
        if (copies.isOpen() && copies.recordCount() > 0) {
            out.problem = CheckCopies(db, CopyCellsOf(copies), session.barcodeLen, request.newBarcodes);
            if (out.problem) {
                out.notices.append(out.problem->notice);
                return nothingWritten(SaveOutcome::CopiesRefused);
            }
            // Every copy this editor added belongs to the record just saved, whichever
            // row is current and whatever number it was added under: none is ever
            // stored under "0" or no number.
            const int kzhColumn = copies.columnIndex(QStringLiteral("kzh"));
            for (int row = 0; row < copies.recordCount(); ++row) {
                if (copies.rowState(row) != db::RowState::New ||
                    cellText(copies.valueAt(row, kzhColumn)) == out.record.kzh)
                    continue;
                copies.setPosition(row);
                copies.setValue(kzhColumn, out.record.kzh);
            }
            copies.moveFirst();
        }
        // The operator's counter moves on, in this transaction, past the barcodes of
        // the new copies stored: never back to what this window's session holds.
        cat::StoredBarcodes counter;
        if (session.autoBarcode && copies.isOpen()) {
            const int tmhColumn = copies.columnIndex(QStringLiteral("tmh"));
            QStringList issued;
            for (int row = 0; row < copies.recordCount(); ++row)
                if (copies.rowState(row) == db::RowState::New) issued << cellText(copies.valueAt(row, tmhColumn));
            if (!issued.isEmpty()) counter = cat::TakeBarcodeCounter(db, session, issued);
        }
        // The copies' batch last: once it has stored its rows it counts them as saved.
        if (copies.isOpen()) copies.updateBatch();  // with no copy left, the deletions of every copy
        StoreCopyCount(db, out.record.kzh);
        ReadRowAsWritten(db, out.record);
        tx.commit();
        // The table is now the record as written: the next read anew pairs its rows with it.
        marc::MarkRowsAsWritten(table);
        if (!counter.counter.isEmpty()) cat::FollowStoredCounter(session, counter);
        out.stage = SaveOutcome::Saved;
        return out;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        const auto* batch = dynamic_cast<const db::BatchError*>(&e);
        // A copy another workstation changed or removed meanwhile, or one the references
        // keep: which one and why, shown as it is stored now; the other changes stay
        // pending for the next 保存.
        if (batch) {
            if (std::optional<CellProblem> refused = refusedCopy(db, copies, *batch)) {
                out.problem = std::move(refused);
                out.notices.append(out.problem->notice);
                return nothingWritten(SaveOutcome::CopiesRefused);
            }
        }
        // A conflict the batch cannot name: the shared message alone.
        if (batch && batch->isConflict())
            out.notices.append(info(db::rowChangedMessage()));
        else
            out.notices.append(info(QString::fromUtf8(kSaveError) + (d ? folium::describe(*d) : QString::fromUtf8(e.what()))));
        return nothingWritten(SaveOutcome::Failed);
    }
}

}  // namespace folium::catsave
