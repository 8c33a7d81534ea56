/*
 * Each non-blank record is decoded from GBK into one new tsm row, filled by MarcToRow and stored
 * at once with updateBatch. The row is then counted, and MarcToRow's notices are kept in order.
 */
#include "pool_import.h"

#include "marc_to_row.h"

#include "common/text/gbk.h"

namespace folium::marcbatch {

PoolImport::PoolImport(db::Database& db, QString operatorName)
    : m_rs(db::Recordset::open(db, QStringLiteral("select top 0 * from tsm"), {}, QStringLiteral("tsm"),
                               {QStringLiteral("id")})),
      m_operator(std::move(operatorName)) {}

bool PoolImport::add(const QByteArray& record) {
    // A record of only whitespace adds no row and leaves the count and the notices as they were.
    if (record.trimmed().isEmpty()) return false;
    m_rs.addNew();
    m_notices += MarcToRow(gbk::decode(record), m_rs, m_operator);
    m_rs.updateBatch();
    ++m_added;
    return true;
}

}  // namespace folium::marcbatch
