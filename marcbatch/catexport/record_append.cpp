#include "record_append.h"

#include "common/platform/output_file.h"
#include "common/text/gbk.h"

namespace folium::marcbatch {

qint64 AppendRecords(const QString& path, const RecordBatches& next, const std::function<bool(qint64)>& afterEach) {
    // The file with the new records is put in place whole; a failure leaves it as it was.
    platform::OutputFile file(path, platform::OutputFile::Start::FromTarget);
    qint64 written = 0;
    for (bool more = true; more;) {
        const QStringList batch = next();
        if (batch.isEmpty()) break;
        for (const QString& text : batch) {
            file.write(gbk::encode(text) + "\r\n");
            ++written;
            if (afterEach && !afterEach(written)) {
                more = false;
                break;
            }
        }
    }
    file.commit();
    return written;
}

}  // namespace folium::marcbatch
