// libFuzzer entry: any bytes as one record a Z39.50 server sent, read both
// ways the component reads records: as an XML record (bounded, decoded,
// parsed) and as a UNIMARC record (ISO 2709 rendered as MARCXML); each loads
// or is refused with its reason (tests/record_read_check.h). A broken rule
// stops the run, and so do the sanitizers' findings and a slow input.

#include "zoom/tests/record_read_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const folium::zoom::testing::RecordReadOutcome o = folium::zoom::testing::checkRecordRead(bytes);
    if (!o.fault.isEmpty()) {
        std::fprintf(stderr, "record reading broke a rule: %s\n", o.fault.toUtf8().constData());
        std::abort();
    }
    return 0;
}
