// libFuzzer entry: any bytes as a .dbf table with its memo file after the
// records (tests/dbf_input.h). The reader reads or refuses them, and every
// value read goes into a column of each type; the address and undefined
// behaviour checks stop the run at a read outside a field or record, or at a
// conversion without a defined result.

#include "readers/import/tests/dbf_input.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folium::import::testing::readDbfInput(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
