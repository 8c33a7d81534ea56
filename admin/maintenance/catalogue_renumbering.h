#pragma once
// Catalogue maintenance: every catalogue record without a copy is deleted, then
// the control numbers of the rest are moved into the gaps below the record count.
//
//   CatalogueRenumbering run(db);   // records without copies gone (under their rows' locks), the rest listed
//   if (run.recordCount() < 1) refuse();
//   for (int k = 1; k <= run.recordCount(); ++k) run.renumber(k);
//   run.confirmHeld();              // before telling of success
//
// The records are walked once, their numbers compared as texts from the largest
// down ("9" before "10" before "1"), with a candidate number c that starts at 1
// and never moves back: record k takes the first number from c up to the record
// count N that no record holds, and c becomes that number; when there is none,
// c becomes N + 1 and this record and every later one keep their numbers.
// {1, 2, 3, 5, 7} becomes {1, 2, 3, 5, 4}; {12, 15, 3} becomes {3, 2, 1};
// {3, 2, 10} becomes {1, 3, 10}.
//
// A record moves together with everything that names it by its number: its
// copies (scxx), weeded copies (tscc), book-type rows (tsdy) and the 001 field of
// its own MARC text, in one transaction that holds the control-number lock
// (cataloguing/routines/control_number.h), so a title saved meanwhile neither
// takes nor is given the same number. A record whose MARC text cannot be read
// keeps that text as it was. A number that copies, weeded copies or book-type rows
// of a record gone earlier still name is no gap: the moved record would take
// them over.

#include "common/db/guard/whole_catalogue_lock.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace folium::admin {

class CatalogueRenumbering {
public:
    // Takes the whole-catalogue lock for the object's life (db::WholeCatalogueBusy
    // when another workstation runs such an operation), deletes the records
    // without copies and lists the others. Throws db::DbError.
    //
    // The desks do not take the whole-catalogue lock: a record is deleted only while
    // it is still without copies, and a desk's first copy saved meanwhile keeps it.
    // They go by one statement, which on SQLite holds the write lock throughout; when
    // a desk's first copy saved while it runs makes it fail on the copy's reference
    // and undo itself (PostgreSQL), they then go a batch at a time, each batch in a
    // transaction of its own with its rows locked, as a desk's save of a record
    // locks it. `beforeDeleting` is told the control number of each record found
    // before its deletion begins.
    explicit CatalogueRenumbering(db::Database& db,
                                  const std::function<void(const QString& kzh)>& beforeDeleting = {});

    int recordCount() const { return int(m_numbers.size()); }
    int deletedCount() const { return m_deleted; }
    // The control numbers in the order they are walked.
    const QStringList& numbers() const { return m_numbers; }

    // Record k (1 … recordCount()) into the first gap, as above. Returns its new
    // number, or an empty text when it keeps its own. Throws db::DbError and
    // marc::MarcError; the record then keeps its number and its references.
    QString renumber(int k);

    // Throws db::WholeCatalogueLost when the whole-catalogue lock was lost while the
    // run went on (its session ended: another workstation may have run meanwhile).
    // Each deletion and move is stored only while the lock is held, and undone when
    // it is not; the run is done, and may be told so, only once this passes.
    void confirmHeld() const;

private:
    int deleteWithoutCopies(const QVariantList& numbers);

    db::Database& m_db;
    db::WholeCatalogueLock m_lock;
    QStringList m_numbers;
    int m_deleted = 0;
    int m_candidate = 1;
};

// The record text with its 001 field set to `kzh`; the text as it is when it
// cannot be read or has no 001 field. Throws marc::MarcError when the record
// cannot be written back.
QString withControlField(const QString& marc, const QString& kzh);

}  // namespace folium::admin
