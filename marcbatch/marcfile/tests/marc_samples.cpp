/*
 * Builds a small sample record as bytes: a field table of one 001 row and two 200 rows that carry
 * subfields a and f with indicators "1 ", turned into record bytes under a fixed leader.
 */
#include "marc_samples.h"

#include "cataloguing/marc/field_table.h"

namespace folium::marcbatch::testing {

QByteArray makeRecord(const QString& id, const QString& title, const QString& author) {
    marc::MarcFieldTable table;
    std::vector<marc::MarcRow> rows(3);
    rows[0].tag = QStringLiteral("001");
    rows[0].data = id;
    rows[1].tag = QStringLiteral("200");
    rows[1].indicators = QStringLiteral("1 ");
    rows[1].code = QStringLiteral("a");
    rows[1].data = title;
    rows[2].tag = QStringLiteral("200");
    rows[2].indicators = QStringLiteral("1 ");
    rows[2].code = QStringLiteral("f");
    rows[2].data = author;
    table.setRows(rows);
    marc::Leader leader;
    leader.setText(QStringLiteral("00000nam0 2200000   450 "));
    return table.makeMarcRecordBytes(leader);
}

}  // namespace folium::marcbatch::testing
