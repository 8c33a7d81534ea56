#include "marcbatch/online/hit_file.h"

#include "common/text/gbk.h"

#include <QFile>

#include <stdexcept>

namespace folium::marcbatch {

void WriteHitsFile(const QString& path, const QStringList& records) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file.errorString().toStdString());
    for (const QString& record : records) {
        if (file.write(gbk::encode(record) + "\r\n") < 0) throw std::runtime_error(file.errorString().toStdString());
    }
    if (!file.flush()) throw std::runtime_error(file.errorString().toStdString());
}

}  // namespace folium::marcbatch
