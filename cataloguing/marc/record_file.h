#pragma once
// Cutting the bytes of an ISO 2709 file into records.

#include <QByteArrayView>
#include <vector>

namespace folium::marc {

// Each slice ends with a record terminator (0x1D), which a GBK trail byte
// never is; bytes after the last terminator form a last slice of their own,
// so junk at the end of a file reaches the reader and is reported there.
std::vector<QByteArrayView> splitRecords(QByteArrayView file);

}  // namespace folium::marc
