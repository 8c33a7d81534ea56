/*
 * Reads a MARC file by feeding it to RecordScanner in 1 MiB blocks. Records and skipped stretches
 * are collected into MarcFileContents. SkippedReport turns the stretches into one message, and
 * writeRecordList writes a record list back out with CR LF after each record.
 */
#include "record_list_file.h"

#include "record_scanner.h"

#include "common/platform/system_reason.h"

#include <QFile>
#include <QIODevice>

#include <stdexcept>

namespace folium::marcbatch {

MarcFileContents readMarcFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法打开文件[%1]：%2").arg(path, platform::fileReason(file)).toStdString());
    MarcFileContents contents;
    RecordScanner scan;
    // The callbacks fill the local contents as each block is fed; finish adds any leftover bytes
    // as a skipped stretch.
    scan.onRecord = [&](QByteArray record, qint64) { contents.records.append(std::move(record)); };
    scan.onSkipped = [&](qint64 offset, qint64 length) { contents.skipped.append({offset, length}); };
    QByteArray block;
    constexpr qint64 kBlock = 1 << 20;
    while (!file.atEnd()) {
        block = file.read(kBlock);
        // Only an empty read that comes with a device error counts as a failure.
        if (block.isEmpty() && file.error() != QFile::NoError)
            throw std::runtime_error(platform::fileReason(file).toStdString());
        scan.feed(block);
    }
    scan.finish();
    return contents;
}

QString SkippedReport(const QList<SkippedBytes>& skipped) {
    if (skipped.isEmpty()) return {};
    qint64 bytes = 0;
    for (const SkippedBytes& s : skipped) bytes += s.length;
    return QStringLiteral("文件中有[%1]处共[%2]字节不是MARC记录，已跳过（第一处从第[%3]字节起）。")
        .arg(skipped.size())
        .arg(bytes)
        .arg(skipped.first().offset + 1);
}

qint64 writeRecordList(QIODevice& out, const QList<QByteArray>& records,
                       const std::function<void(qsizetype)>& progress) {
    qint64 written = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray& record = records[i];
        if (!record.isEmpty()) {
            // Both the record and its CR LF must be written in full, or the reason is thrown.
            if (out.write(record) != record.size() || out.write("\r\n", 2) != 2)
                throw std::runtime_error(platform::systemReason(out.errorString()).toStdString());
            ++written;
        }
        // Progress advances for empty entries too: with three entries and an empty middle one, it
        // reports 1, 2 and 3 while 2 is returned.
        if (progress) progress(i + 1);
    }
    return written;
}

}  // namespace folium::marcbatch
