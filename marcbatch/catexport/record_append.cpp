#include "record_append.h"

#include "common/platform/output_file.h"
#include "common/text/gbk.h"

#include <stdexcept>

namespace folium::marcbatch {

qint64 AppendRecords(const QString& path, db::Recordset& rows, const std::function<bool(qint64)>& afterEach) {
    const int marc = rows.columnIndex(QStringLiteral("marc"));
    if (marc < 0) throw std::runtime_error("记录集中没有marc列");
    // The file with the new records is put in place whole; a failure leaves it as it was.
    platform::OutputFile file(path, platform::OutputFile::Start::FromTarget);
    qint64 written = 0;
    const int total = rows.recordCount();
    for (int r = 0; r < total; ++r) {
        file.write(gbk::encode(rows.valueAt(r, marc).toString()) + "\r\n");
        ++written;
        if (afterEach && !afterEach(written)) break;
    }
    file.commit();
    if (total > 0) rows.setPosition(total);
    return written;
}

}  // namespace folium::marcbatch
