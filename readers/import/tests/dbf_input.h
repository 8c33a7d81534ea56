#pragma once
// One input of the table reader's fuzzer (fuzz/dbf_fuzzer.cpp), also replayed
// by the tests: a .dbf table whose memo file, when there is one, is the bytes
// after its last record. The table is read; every value read is then put into
// a column of each type, as an import would.

#include <QByteArrayView>
#include <QString>

namespace folium::import::testing {

struct DbfInputOutcome {
    QString refusal;  // the reader's message when it refused the table
    int rows = 0;     // rows read
    int refusedValues = 0;  // values no column of some type took
};

DbfInputOutcome readDbfInput(QByteArrayView input);

}  // namespace folium::import::testing
