#pragma once
// The agreement of the record reader and writer on one input: what the
// reader accepts, the writer writes as one record, or refuses with its own
// message; what it writes reads back to the same rows and writes again to
// the same bytes, with the leader as it came. Used by the tests and by the
// fuzzer (fuzz/record_fuzzer.cpp).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace folium::marc::testing {

struct RoundTripOutcome {
    QString readerMessage;  // the reader refused the input
    QString writerMessage;  // the writer refused what was read
    QByteArray written;     // the record written (empty when refused or without fields)
    QString fault;          // where reader and writer disagree; empty when they agree
};

RoundTripOutcome checkRoundTrip(QByteArrayView input);

}  // namespace folium::marc::testing
