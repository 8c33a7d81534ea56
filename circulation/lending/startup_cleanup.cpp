#include "startup_cleanup.h"

#include "loans.h"

#include "common/db/database.h"

namespace folium::lending {

int clearDuplicatedLoans(db::Database& db) {
    db::Transaction tx(db);
    const QString duplicated =
        QStringLiteral("select w.tmh from (select tmh, count(tmh) as cs from lt group by tmh) w where w.cs>1");
    db.execute(QStringLiteral("update scxx set zt=? where zt=? and tmh in (") + duplicated + QLatin1Char(')'),
               {kOnShelf, kOnLoan});
    const int deleted = db.execute(QStringLiteral("delete from lt where tmh in (") + duplicated + QLatin1Char(')'));
    tx.commit();
    return deleted;
}

int clearExpiredReservations(db::Database& db) {
    return db.execute(QStringLiteral("delete from tsyj where sxrq < ") + db.dialect().today());
}

}  // namespace folium::lending
