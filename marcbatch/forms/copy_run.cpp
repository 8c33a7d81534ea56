/*
 * Helpers a copy window calls around a split or merge: they read and check the typed
 * records-per-file limit, measure the inputs and compare them with the destination, stream each
 * input in 64 KiB blocks into a RecordCopy, and word the records it left out for the operator.
 * RunCopy reads the caller's stop flag by reference and pumps the event loop between blocks, which
 * is when a window button can set it.
 */
#include "copy_run.h"

#include "common/platform/system_reason.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace folium::marcbatch {


qint64 RecordsPerFile(const QString& text, qint64 maximum) {
    const QString t = text.trimmed();
    if (t.isEmpty()) throw CopyError(QStringLiteral("类型不匹配"));
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) throw CopyError(QStringLiteral("类型不匹配"));
    // The value is rounded before the check, so 1000.4 passes as 1000, and the overflow test comes
    // before the cast to qint64.
    if (std::nearbyint(n) > double(maximum)) throw CopyError(QStringLiteral("溢出"));
    const auto whole = qint64(std::nearbyint(n));
    // Text such as 0.4 rounds to 0 and is refused here.
    if (whole == 0) throw CopyError(QStringLiteral("除数为零"));
    return whole;
}

qint64 TotalBytes(const QStringList& inputs) {
    qint64 total = 0;
    for (const QString& f : inputs) total += QFileInfo(f).size();
    return total;
}

bool SameFile(const QString& destination, const QStringList& inputs) {
    const QFileInfo d(destination);
    for (const QString& f : inputs) {
        const QFileInfo i(f);
        if (d.absoluteFilePath() == i.absoluteFilePath()) return true;
        // Canonical paths are compared only when both files exist, since a missing file's
        // canonical path is empty and two empty paths would match; the absolute-path test above
        // covers a destination not yet created.
        if (d.exists() && i.exists() && d.canonicalFilePath() == i.canonicalFilePath()) return true;
    }
    return false;
}

CopyRunResult RunCopy(marcbatch::RecordCopy& copy, const QStringList& inputs,
                      const std::function<void(qint64)>& progress, const bool& stop) {
    CopyRunResult result;
    qint64 read = 0;
    constexpr qint64 kBlock = 64 * 1024;
    for (const QString& path : inputs) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw CopyError(QStringLiteral("无法打开文件[%1]：%2").arg(path, platform::fileReason(in)));
        copy.beginInput(path);
        while (!in.atEnd()) {
            const QByteArray block = in.read(kBlock);
            // An empty read before the end means the read failed, not that the file ended.
            if (block.isEmpty()) throw CopyError(QStringLiteral("读取文件[%1]失败：%2").arg(path, platform::fileReason(in)));
            copy.feed(block);
            read += block.size();
            progress(read);
            QCoreApplication::processEvents();
            // The flag can only change during processEvents above; on stop, the current input gets
            // no endOfInput.
            if (stop) {
                result.stopped = true;
                return result;
            }
        }
        copy.endOfInput();
    }
    return result;
}

QString CutShortReport(const std::vector<marcbatch::CutRecord>& cut) {
    if (cut.empty()) return {};
    const auto name = [](const marcbatch::CutPart& part) { return QFileInfo(part.file).fileName(); };
    QStringList lines;
    for (const marcbatch::CutRecord& c : cut) {
        // With parts A, B and C, first becomes "A末尾、B", the last part is C and the wording is 各部分;
        // with two parts there is no middle and it is 两部分.
        if (c.joined && c.parts.size() >= 2) {
            // The parts joined: the record said as joined, with every input it lay in.
            QStringList middle;
            for (std::size_t i = 1; i + 1 < c.parts.size(); ++i) middle << name(c.parts[i]);
            const QString first = name(c.parts.front()) + QStringLiteral("末尾") +
                                  (middle.isEmpty() ? QString() : QStringLiteral("、") + middle.join(QStringLiteral("、")));
            lines << QStringLiteral("%1与%2开头拼接后仍不是完整记录，%3均未写入：%4字节")
                         .arg(first, name(c.parts.back()),
                              c.parts.size() == 2 ? QStringLiteral("两部分") : QStringLiteral("各部分"))
                         .arg(c.bytes());
            continue;
        }
        // Each input with what of it was left out.
        for (const marcbatch::CutPart& part : c.parts) lines << QStringLiteral("%1：%2字节").arg(name(part)).arg(part.bytes);
    }
    return QStringLiteral("下列文件末尾的记录不完整，未写入：\n") + lines.join(u'\n');
}

}  // namespace folium::marcbatch
