/*
 * Writes each record as GBK followed by CR LF, so an empty record gives an empty line, then
 * commits the file as a whole.
 */
#include "marcbatch/online/hit_file.h"

#include "common/platform/output_file.h"
#include "common/text/gbk.h"

namespace folium::marcbatch {

void WriteHitsFile(const QString& path, const QStringList& records) {
    platform::OutputFile file(path);
    for (const QString& record : records) file.write(gbk::encode(record) + "\r\n");
    file.commit();
}

}  // namespace folium::marcbatch
