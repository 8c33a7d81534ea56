#pragma once
// What the record fuzzer checks of any bytes a server may send as a record,
// shared with the replay of its findings: read as an XML record and as a
// UNIMARC record, each loads or is refused with its reason.

#include <QByteArray>
#include <QString>

namespace folium::zoom::testing {

struct RecordReadOutcome {
    bool xmlLoaded = false;
    QString xmlRefusal;   // the parse error's reason when it did not load
    bool marcLoaded = false;
    QString fault;        // a broken rule; empty when none
};

RecordReadOutcome checkRecordRead(const QByteArray& bytes);

}  // namespace folium::zoom::testing
