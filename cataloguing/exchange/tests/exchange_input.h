#pragma once
// One input of the exchange file reader's fuzzer (fuzz/exchange_fuzzer.cpp),
// also replayed by the tests: the bytes as a file that another installation
// sent, read as an import reads it (the SQLite path; an Access file goes to a
// reader that refuses it), every row turned into the pool's values.

#include <QByteArrayView>
#include <QString>

namespace folium::exchange::testing {

struct ExchangeInputOutcome {
    QString refusal;  // why the file or a row was refused
    int rows = 0;     // rows read before that
};

ExchangeInputOutcome readExchangeInput(QByteArrayView input);

}  // namespace folium::exchange::testing
