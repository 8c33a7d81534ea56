/*
 * Builds ISO 2709 records for the tests. Each field's content gets the field terminator and a
 * 12-byte directory entry of tag, 4-digit length and 5-digit start within the data. A 24-byte
 * leader carries the total length and the base address.
 */
#include "marc_builder.h"

namespace folium::zoom::test {

QByteArray marcRecord(const std::vector<MarcField>& fields, const MarcLeader& leader) {
    QByteArray directory;
    QByteArray data;
    for (const MarcField& field : fields) {
        const QByteArray bytes = field.content + '\x1e';
        directory += field.tag + QByteArray::number(bytes.size()).rightJustified(4, '0') +
                     QByteArray::number(data.size()).rightJustified(5, '0');
        data += bytes;
    }
    directory += '\x1e';
    // For one field "X1" under 001: entry "001000300000", a 13-byte directory with its terminator,
    // base 24 + 13 = 37, and total 37 + 3 + 1 = 41.
    const int base = 24 + int(directory.size());
    const int total = base + int(data.size()) + 1;
    QByteArray head = QByteArray::number(total).rightJustified(5, '0') + "nam" + ' ' +
                      leader.codingScheme + leader.indicatorCount + leader.subfieldCodeLength +
                      QByteArray::number(base).rightJustified(5, '0') + "   " + leader.entryMap;
    return head + directory + data + '\x1d';
}

QByteArray dataField(const QByteArray& indicators,
                     const std::vector<std::pair<char, QByteArray>>& subfields) {
    QByteArray content = indicators;
    for (const auto& [code, value] : subfields) content += QByteArray("\x1f") + code + value;
    return content;
}

}  // namespace folium::zoom::test
