/*
 * Reads and writes the backup file format: a text header (a fixed first line, then name=value
 * lines for kind, schema version, creation time, payload size and SHA-256, closed by an empty
 * line) followed by the payload bytes. writeBackupFile hashes a finished temporary payload first
 * and writes its header once. BackupWriter instead streams pieces after a placeholder header and
 * rewrites that header in place on commit. readBackupHeader accepts a file only when the header
 * parses and the payload's length and hash match, recording where the payload starts;
 * extractPayload then copies exactly that range out.
 */
#include "common/backup/backup_file.h"

#include "common/backup/pg_tools.h"
#include "common/platform/disk_space.h"
#include "common/platform/output_file.h"
#include "common/platform/system_reason.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace folium::backup {

namespace {

// readBackupHeader stops scanning header lines once its position reaches this bound, so a header
// whose closing empty line lies beyond it is refused as not ours.
constexpr qint64 kMaxHeader = 4096;
// Reads and hashes here go in pieces of at most 1,048,576 bytes, so a large payload is never read
// into memory at once.
constexpr qint64 kChunk = 1 << 20;

// Any kind other than SQLite is written as "postgres"; readBackupHeader maps back only these two
// words.
QString kindText(db::Kind kind) {
    return kind == db::Kind::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
}

QString notOurs(const QString& file) {
    return QStringLiteral("文件[%1]不是本系统的数据库备份文件。").arg(file);
}

QString damaged(const QString& file) {
    return QStringLiteral("备份文件[%1]不完整或已损坏。").arg(file);
}

// Size and checksum of `length` bytes of `in` from its current position.
bool hashRange(QFile& in, qint64 length, QByteArray* digest) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 left = length;
    while (left > 0) {
        const QByteArray chunk = in.read(qMin(left, kChunk));
        if (chunk.isEmpty()) return false;
        hash.addData(chunk);
        left -= chunk.size();
    }
    *digest = hash.result();
    return true;
}

QString cannotWrite(const QString& file, const QString& reason) {
    return QStringLiteral("无法写入备份文件[%1]：%2").arg(file, reason);
}

}  // namespace

bool backupFileMayBeWritten(const QString& file, QString* error) {
    try {
        // An OutputError from the target check becomes the cannotWrite message, so the caller can
        // refuse the name before any copy is taken.
        platform::OutputFile::checkTarget(file);
    } catch (const platform::OutputError& e) {
        if (error) *error = cannotWrite(file, e.reason());
        return false;
    }
    return true;
}

// With fixedWidth the size is zero-padded to 19 digits, the width of the largest qint64, and a
// missing hash is written as 64 zero hex digits. A placeholder and the final header therefore have
// the same length: size 0 gives "0000000000000000000", size 1234 gives "0000000000000001234". The
// reader's toLongLong reads padded and plain numbers alike.
QByteArray headerText(const BackupHeader& h, bool fixedWidth) {
    QByteArray text(kMagic);
    text += '\n';
    text += "kind=" + kindText(h.kind).toLatin1() + '\n';
    text += "schema_version=" + QByteArray::number(h.schemaVersion) + '\n';
    text += "created=" + h.created.toString(Qt::ISODate).toLatin1() + '\n';
    text += "size=" + (fixedWidth ? QByteArray::number(h.payloadSize).rightJustified(19, '0') : QByteArray::number(h.payloadSize)) + '\n';
    text += "sha256=" + (h.sha256.size() == 32 ? h.sha256 : QByteArray(32, '\0')).toHex() + '\n';
    text += '\n';
    return text;
}

struct BackupWriter::Parts {
    Parts(const QString& file, const BackupHeader& h)
        : out(file, platform::OutputFile::Start::Empty, platform::OutputFile::Readers::OwnerOnly), header(h) {}
    platform::OutputFile out;
    BackupHeader header;
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

// Size and hash are reset so the placeholder takes the fixed-width form; the other fields stay as
// given, which keeps the header rewritten at commit exactly as long and the payload at its offset.
BackupWriter::BackupWriter(const QString& file, const BackupHeader& header) : m_parts(std::make_unique<Parts>(file, header)) {
    m_parts->header.payloadSize = 0;
    m_parts->header.sha256.clear();
    m_parts->out.write(headerText(m_parts->header, true));
}

BackupWriter::~BackupWriter() = default;

// Each piece goes to the file, the running hash and the size in the same order, which is the order
// the reader hashes the payload.
void BackupWriter::write(const QByteArray& piece) {
    m_parts->out.write(piece);
    m_parts->hash.addData(piece);
    m_parts->header.payloadSize += piece.size();
}

// The hash is finished, the header at offset 0 overwritten with the real size and digest, and only
// then is the output committed, so the committed file's header already matches its payload. A
// failed seek is raised as OutputError, like the output file's own failures.
void BackupWriter::commit() {
    m_parts->header.sha256 = m_parts->hash.result();
    QFile& device = m_parts->out.device();
    if (!device.seek(0))
        throw platform::OutputError(cannotWrite(m_parts->out.target(), device.errorString()), device.errorString());
    m_parts->out.write(headerText(m_parts->header, true));
    m_parts->out.commit();
}

bool writeBackupFile(const QString& file, BackupHeader header, const QString& payloadFile, QString* error) {
    QFile in(payloadFile);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法读取临时文件：%1").arg(payloadFile);
        return false;
    }
    // The payload is measured and hashed before anything is written, because this header is
    // written once at the start in plain width; the seek back to 0 lets the copy loop read it
    // again. A 3 MiB temporary file is thus read as three chunks for the hash, then three more for
    // the copy.
    header.payloadSize = in.size();
    if (!hashRange(in, header.payloadSize, &header.sha256) || !in.seek(0)) {
        if (error) *error = QStringLiteral("无法读取临时文件：%1").arg(payloadFile);
        return false;
    }
    // Written only at the name given (a link or another user's file there is
    // refused, platform::OutputFile), its owner's alone from the start: it holds
    // the operators' password hashes.
    try {
        platform::OutputFile out(file, platform::OutputFile::Start::Empty, platform::OutputFile::Readers::OwnerOnly);
        out.write(headerText(header));
        while (!in.atEnd()) {
            // A stop asked for until the file is put in place is honoured: none is.
            if (stopRequested()) {
                if (error) *error = stoppedRun();
                return false;
            }
            const QByteArray chunk = in.read(kChunk);
            if (chunk.isEmpty()) {
                if (error) *error = QStringLiteral("无法读取临时文件：%1").arg(payloadFile);
                return false;
            }
            out.write(chunk);
        }
        // A stop asked for after the last chunk still keeps the file from being committed.
        if (stopRequested()) {
            if (error) *error = stoppedRun();
            return false;
        }
        out.commit();
    } catch (const platform::OutputError& e) {
        if (error) *error = cannotWrite(file, e.reason());
        return false;
    }
    return true;
}

std::optional<BackupHeader> readBackupHeader(const QString& file, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<BackupHeader> {
        if (error) *error = why;
        return std::nullopt;
    };
    QFile in(file);
    if (!in.exists()) return fail(QStringLiteral("备份文件[%1]不存在。").arg(file));
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("无法读取备份文件[%1]：%2").arg(file, platform::fileReason(in)));

    // The first line must equal the magic plus a newline exactly; a longer line is cut by readLine
    // and refused too.
    if (in.readLine(kMaxHeader) != QByteArray(kMagic) + '\n') return fail(notOurs(file));
    BackupHeader h;
    bool haveKind = false, haveVersion = false, haveSize = false, haveHash = false, ended = false;
    while (in.pos() < kMaxHeader) {
        const QByteArray line = in.readLine(kMaxHeader);
        // A line without a newline was cut at the bound or is the file's end; the loop stops with
        // ended still false and the file is refused.
        if (line.isEmpty() || !line.endsWith('\n')) break;
        if (line == "\n") {
            ended = true;
            break;
        }
        const qsizetype eq = line.indexOf('=');
        // eq <= 0 refuses both a line without '=' and one beginning with it; chopped(1) then drops
        // the newline from the value.
        if (eq <= 0) return fail(notOurs(file));
        const QByteArray name = line.left(eq);
        const QByteArray value = line.mid(eq + 1).chopped(1);
        bool ok = true;
        if (name == "kind") {
            if (value == "sqlite") h.kind = db::Kind::SQLite;
            else if (value == "postgres") h.kind = db::Kind::PostgreSQL;
            else ok = false;
            haveKind = ok;
        } else if (name == "schema_version") {
            // Both schema_version and size must parse and be positive, so "size=0" is refused as
            // not ours.
            h.schemaVersion = value.toInt(&ok);
            ok = ok && h.schemaVersion > 0;
            haveVersion = ok;
        } else if (name == "created") {
            // created is neither required nor checked: an unparsable date leaves an invalid
            // QDateTime.
            h.created = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        } else if (name == "size") {
            h.payloadSize = value.toLongLong(&ok);
            ok = ok && h.payloadSize > 0;
            haveSize = ok;
        } else if (name == "sha256") {
            h.sha256 = QByteArray::fromHex(value);
            ok = h.sha256.size() == 32;
            haveHash = ok;
        }  // other names: written by a later program, not needed here
        if (!ok) return fail(notOurs(file));
    }
    if (!ended || !haveKind || !haveVersion || !haveSize || !haveHash) return fail(notOurs(file));
    // The payload starts right after the empty line, and the file's length must equal offset plus
    // size exactly: a 180-byte header with size=1000 needs a 1180-byte file, and 1181 bytes is
    // damaged. The hash is then read on from this position.
    h.payloadOffset = in.pos();
    if (in.size() - h.payloadOffset != h.payloadSize) return fail(damaged(file));
    QByteArray digest;
    if (!hashRange(in, h.payloadSize, &digest) || digest != h.sha256) return fail(damaged(file));
    return h;
}

bool extractPayload(const QString& file, const BackupHeader& header, const QString& target, QString* error) {
    QFile in(file);
    QFile out(target);
    // The offset and size are taken from a header readBackupHeader returned; the target is
    // truncated, so an earlier extraction there is overwritten.
    if (!in.open(QIODevice::ReadOnly) || !in.seek(header.payloadOffset)) {
        if (error) *error = QStringLiteral("无法读取备份文件[%1]：%2").arg(file, platform::fileReason(in));
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = QStringLiteral("无法写入临时文件[%1]：%2").arg(target, platform::fileReason(out));
        return false;
    }
    // A disk too small for the copy is said to be so, not taken for a damaged backup.
    const QString folder = QFileInfo(target).absolutePath();
    // Room for the whole payload is checked in the target's folder before the first byte is
    // copied.
    if (!platform::hasRoomFor(folder, header.payloadSize, error)) return false;
    qint64 left = header.payloadSize;
    while (left > 0) {
        const QByteArray chunk = in.read(qMin(left, kChunk));
        if (chunk.isEmpty()) {  // the file changed since it was checked
            if (error) *error = damaged(file);
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            if (error) *error = QStringLiteral("无法写入临时文件[%1]：%2").arg(target, platform::writeFailure(folder, out.errorString()));
            return false;
        }
        left -= chunk.size();
    }
    // A failed flush is worded like a failed write, with the folder's state.
    if (!out.flush()) {
        if (error) *error = QStringLiteral("无法写入临时文件[%1]：%2").arg(target, platform::writeFailure(folder, out.errorString()));
        return false;
    }
    return true;
}

}  // namespace folium::backup
