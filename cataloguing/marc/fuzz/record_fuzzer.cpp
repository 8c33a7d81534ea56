// libFuzzer entry: any bytes as one record. The reader accepts or refuses
// them; what it accepts, the writer writes as one record or refuses with its
// message; what is written reads back to the same rows and writes again to
// the same bytes (round_trip_check.h). A disagreement stops the run.

#include "cataloguing/marc/tests/round_trip_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const folium::marc::testing::RoundTripOutcome o = folium::marc::testing::checkRoundTrip(input);
    if (!o.fault.isEmpty()) {
        std::fprintf(stderr, "reader and writer disagree: %s\n", o.fault.toUtf8().constData());
        std::abort();
    }
    return 0;
}
