#include "record_append.h"

#include "common/text/gbk.h"

#include <QFile>

#include <stdexcept>

namespace folium::marcbatch {

namespace {

[[noreturn]] void fail(const QFile& file, const QString& what) {
    throw std::runtime_error((what + file.fileName() + QStringLiteral("：") + file.errorString()).toStdString());
}

}  // namespace

qint64 AppendRecords(const QString& path, db::Recordset& rows, const std::function<bool(qint64)>& afterEach) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) fail(file, QStringLiteral("无法打开文件"));
    const int marc = rows.columnIndex(QStringLiteral("marc"));
    if (marc < 0) throw std::runtime_error("记录集中没有marc列");
    qint64 written = 0;
    const int total = rows.recordCount();
    for (int r = 0; r < total; ++r) {
        const QByteArray bytes = gbk::encode(rows.valueAt(r, marc).toString()) + "\r\n";
        if (file.write(bytes) != bytes.size()) fail(file, QStringLiteral("写入文件错误："));
        ++written;
        if (afterEach && !afterEach(written)) break;
    }
    if (!file.flush()) fail(file, QStringLiteral("写入文件错误："));
    file.close();
    if (total > 0) rows.setPosition(total);
    return written;
}

}  // namespace folium::marcbatch
