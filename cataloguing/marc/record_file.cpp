#include "marc/record_file.h"

#include "marc/field_table.h"

namespace folium::marc {

std::vector<QByteArrayView> splitRecords(QByteArrayView file) {
    std::vector<QByteArrayView> out;
    qsizetype from = 0;
    while (from < file.size()) {
        const qsizetype end = file.indexOf(kRecordTerminator, from);
        if (end < 0) {
            out.push_back(file.sliced(from));
            break;
        }
        out.push_back(file.sliced(from, end + 1 - from));
        from = end + 1;
    }
    return out;
}

}  // namespace folium::marc
