// libFuzzer entry: any bytes as an exchange file from another installation
// (tests/exchange_input.h). The reader refuses it or reads its rows; a read that
// never ends is a timeout, one past a buffer or without a defined result stops
// the run through the address and undefined behaviour checks.

#include "cataloguing/exchange/tests/exchange_input.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The database drivers are plugins, found through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folium::exchange::testing::readExchangeInput(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
