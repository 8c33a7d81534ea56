#include "acceptance.h"

#include "common/db/database.h"
#include "common/text/typed_integer.h"

namespace folium::acq {

AcceptanceCheck checkAcceptance(const QString& typed, int outstandingShown) {
    if (!isNumericText(typed)) return {};
    const qint16 quantity = toInteger16(typed);
    if (quantity < 0) return {};
    return {quantity > outstandingShown ? AcceptanceCheck::Ask : AcceptanceCheck::Accept, quantity};
}

bool acceptCopies(db::Database& db, const OrderLine& line, qint16 quantity) {
    const int total = int(line.yssl) + quantity;
    if (total > 32767) throw ConversionError(QString::fromUtf8(kOverflow));
    // Written only while the row still holds what was read: two workstations
    // accepting on one line never lose a delivery.
    return db.execute(QStringLiteral("update yelk set yssl=? where id=? and yssl=?"),
                      {total, line.id, line.yssl}) == 1;
}

}  // namespace folium::acq
