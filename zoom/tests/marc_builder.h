#pragma once
// ISO 2709 records built byte by byte for the MARC tests.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace folium::zoom::test {

struct MarcField {
    QByteArray tag;
    QByteArray content;  // without the field terminator
};

struct MarcLeader {
    char codingScheme = 'a';
    char indicatorCount = '2';
    char subfieldCodeLength = '2';
    QByteArray entryMap = "4500";
};

// The record's bytes: lengths and starts count bytes, each field ends with
// the field terminator and the record with the record terminator.
QByteArray marcRecord(const std::vector<MarcField>& fields, const MarcLeader& leader = {});

// A data field's content from indicators and (code, value) pairs.
QByteArray dataField(const QByteArray& indicators,
                     const std::vector<std::pair<char, QByteArray>>& subfields);

}  // namespace folium::zoom::test
