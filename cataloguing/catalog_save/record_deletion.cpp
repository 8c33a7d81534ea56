/*
 * Deletes an editor's current hit in one transaction. It refuses with a notice when the catalogue
 * row is gone, when it still has copies, or when the batch update meets a changed row.
 */
#include "cataloguing/catalog_save/record_deletion.h"

#include "common/db/database.h"
#include "common/db/guard/recordset.h"
#include "common/db/guard/row_as_read.h"

namespace folium::catsave {

QString HasCopiesMessage(const QString& title, int copies) {
    return QStringLiteral("书目[") + title + QStringLiteral("]下还有[%1]册图书，不能删除！").arg(copies);
}

int CopiesOfRecord(db::Database& db, const QString& kzh) {
    return db.scalar(QStringLiteral("select count(*) from scxx where kzh=?"), {kzh}).toInt();
}

std::optional<Notice> DeleteHitRecord(db::Database& db, db::Recordset& hits, bool fromCatalogue) {
    // The position is saved so that a refused batch can put the hit back where it was.
    const int position = hits.position();
    const QString kzh = hits.value(0).toString();
    const QString title = hits.value(1).toString();
    bool pending = false;
    // A refused deletion leaves the hit where it was.
    auto listAgain = [&] {
        // There is a pending batch to cancel only after deleteCurrent has run; earlier refusals
        // return with the hit untouched.
        if (!pending) return;
        hits.cancelBatch();
        hits.setPosition(position);
    };
    try {
        db::Transaction tx(db);
        if (fromCatalogue) {
            // Locks the sm row. Any count but exactly one row means another workstation removed
            // the record.
            if (db.select(QStringLiteral("select kzh from sm where kzh=?") + db.dialect().forUpdate(), {kzh}).rowCount() != 1)
                return info(db::rowChangedMessage());
            if (const int held = CopiesOfRecord(db, kzh); held > 0) return info(HasCopiesMessage(title, held));
        }
        hits.deleteCurrent();
        pending = true;
        hits.updateBatch();
        tx.commit();
        return std::nullopt;
    } catch (const db::BatchError& e) {
        // By now the transaction has been left, so the copy count below runs outside it.
        listAgain();
        // Copies the record's deletion met (the references keep it): said as such.
        if (e.isReferenced())
            if (const int held = CopiesOfRecord(db, kzh); held > 0) return info(HasCopiesMessage(title, held));
        // A referenced deletion whose copies now count zero falls through to here, and is rethrown
        // unless it is also a conflict.
        if (!e.isConflict()) throw;
        return info(db::rowChangedMessage());
    } catch (...) {
        listAgain();
        throw;
    }
}

}  // namespace folium::catsave
