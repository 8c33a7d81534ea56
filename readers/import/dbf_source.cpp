#include "dbf_source.h"

#include "common/text/gbk.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace folium::import {

namespace {

struct Field {
    QString name;
    char type = 'C';
    int offset = 0;  // in the record, after the deletion mark
    int length = 0;
    int decimals = 0;
    quint8 flags = 0;
    int nullBit = -1;    // FoxPro: bit in _NullFlags set when the value is Null
    int lengthBit = -1;  // FoxPro varchar: bit set when the last byte holds the length
};

constexpr quint8 kFlagSystem = 0x01;
constexpr quint8 kFlagNullable = 0x02;

QString badFile(const QString& path, const QString& why) {
    return QStringLiteral("文件[%1]不是有效的FoxPro/dBase数据表：%2").arg(path, why);
}

bool isFoxPro(quint8 version) {
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5 || version == 0xFB;
}

bool knownVersion(quint8 version) {
    switch (version) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32:
    case 0x43: case 0x63: case 0x83: case 0x8B: case 0x8C: case 0xCB: case 0xE5: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

bool isMemoType(char type, bool foxpro) {
    return type == 'M' || type == 'G' || type == 'P' || (type == 'B' && !foxpro);
}

// The memo file beside the table, whichever case its suffix is written in.
QString memoPath(const QString& path, bool foxpro) {
    const QFileInfo info(path);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.');
    const QStringList suffixes = foxpro ? QStringList{"fpt", "FPT", "Fpt"} : QStringList{"dbt", "DBT", "Dbt"};
    for (const QString& s : suffixes)
        if (QFile::exists(base + s))
            return base + s;
    return base + suffixes.first();
}

class MemoFile {
public:
    MemoFile(const QString& path, QByteArray bytes, bool foxpro)
        : m_path(path), m_foxpro(foxpro), m_bytes(std::move(bytes)) {
        if (m_bytes.size() < 512)
            throw ImportError(QStringLiteral("备注文件[%1]已损坏！").arg(path));
        const auto* b = reinterpret_cast<const uchar*>(m_bytes.constData());
        if (foxpro) {
            m_blockSize = qFromBigEndian<quint16>(b + 6);
        } else {
            // dBase IV keeps its block size in the header; dBase III uses 512.
            m_blockSize = qFromLittleEndian<quint16>(b + 20);
            if (m_blockSize == 0)
                m_blockSize = 512;
        }
        if (m_blockSize == 0)
            throw ImportError(QStringLiteral("备注文件[%1]已损坏！").arg(path));
    }

    // The memo at block `block`: text decoded from GBK, or bytes for pictures.
    QVariant read(quint32 block, bool text) const {
        const qint64 at = qint64(block) * m_blockSize;
        const auto* b = reinterpret_cast<const uchar*>(m_bytes.constData());
        if (block == 0 || at >= m_bytes.size())
            return QVariant();
        QByteArray data;
        if (m_foxpro) {
            if (at + 8 > m_bytes.size())
                throw damaged();
            const quint32 type = qFromBigEndian<quint32>(b + at);
            const quint32 length = qFromBigEndian<quint32>(b + at + 4);
            if (at + 8 + qint64(length) > m_bytes.size())
                throw damaged();
            data = m_bytes.mid(at + 8, length);
            text = text && type == 1;
        } else if (at + 8 <= m_bytes.size() && b[at] == 0xFF && b[at + 1] == 0xFF && b[at + 2] == 0x08 && b[at + 3] == 0x00) {
            const quint32 length = qFromLittleEndian<quint32>(b + at + 4);
            if (length < 8 || at + qint64(length) > m_bytes.size())
                throw damaged();
            data = m_bytes.mid(at + 8, length - 8);
        } else {
            // dBase III: the text runs to the end-of-file mark.
            qsizetype end = m_bytes.indexOf('\x1a', at);
            if (end < 0)
                end = m_bytes.size();
            data = m_bytes.mid(at, end - at);
        }
        if (!text)
            return QVariant(data);
        return QVariant(gbk::decode(data));
    }

private:
    ImportError damaged() const { return ImportError(QStringLiteral("备注文件[%1]已损坏！").arg(m_path)); }

    QString m_path;
    bool m_foxpro;
    QByteArray m_bytes;
    quint32 m_blockSize = 512;
};

QString trimmedText(const QByteArray& bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    return gbk::decode(QByteArrayView(bytes.constData(), end));
}

// A value of record `row` (from 0) that cannot be read: refused with its row and field.
ImportError badValue(const QString& path, int row, const Field& f, const QString& what) {
    return ImportError(badFile(path, QStringLiteral("第%1条记录的字段[%2]%3").arg(row + 1).arg(f.name, what)));
}

constexpr qint32 kMsPerDay = 86400000;

// Julian day number and milliseconds into the day, as FoxPro and dBase 7 keep
// date-times; nothing at all (both 0) is no value.
QVariant julianDateTime(qint64 day, qint64 ms, int row, const Field& f, const QString& path) {
    if (day == 0 && ms == 0)
        return QVariant();
    const QDate d = QDate::fromJulianDay(day);
    if (!d.isValid() || ms < 0 || ms >= kMsPerDay)
        throw badValue(path, row, f, QStringLiteral("不是有效的日期时间"));
    return QVariant(QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms))));
}

// dBase 7 keeps doubles big-endian with their bits arranged so that the bytes
// sort as the numbers do.
double dbase7Double(const uchar* p) {
    quint64 bits = qFromBigEndian<quint64>(p);
    bits = (bits & 0x8000000000000000ull) ? (bits ^ 0x8000000000000000ull) : ~bits;
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

QVariant finiteDouble(double d, int row, const Field& f, const QString& path) {
    if (!std::isfinite(d))
        throw badValue(path, row, f, QStringLiteral("不是数值"));
    return QVariant(d);
}

// A decimal integer of ten-thousandths as exact text: 125000 -> "12.5000".
QString currencyText(qint64 units) {
    const bool negative = units < 0;
    const quint64 a = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    return QStringLiteral("%1%2.%3").arg(negative ? "-" : "").arg(a / 10000).arg(a % 10000, 4, 10, QLatin1Char('0'));
}

QVariant numericValue(const QByteArray& raw, const Field& f, int row, const QString& path) {
    const QString text = QString::fromLatin1(raw).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('*')))
        return QVariant();  // blank, or FoxPro's overflow marks
    bool ok = false;
    if (f.decimals == 0 && !text.contains(QLatin1Char('.'))) {
        const qlonglong v = text.toLongLong(&ok);
        if (ok)
            return QVariant(v);
    }
    // "nan" and "inf" read as doubles, but no program writes them as numbers.
    if (!std::isfinite(text.toDouble(&ok)) || !ok)
        throw badValue(path, row, f, QStringLiteral("不是数值"));
    // The digits as written: amounts stay exact.
    return QVariant(text);
}

// The bytes a field of a fixed-width type holds; 0 for the types whose width
// the table chooses.
int fixedWidth(char type, bool foxpro) {
    switch (type) {
    case 'I':
    case '+':
        return 4;
    case 'T':
    case 'Y':
    case 'O':
    case '@':
        return 8;
    case 'B':
        return foxpro ? 8 : 0;  // dBase's B is a memo
    default:
        return 0;
    }
}

// The value of field `f` in the record at `rec`, read from its `length` bytes
// (for a varchar, the length its last byte gives). The header check has made
// sure that a fixed-width field is as wide as its type.
QVariant fieldValue(const uchar* rec, const Field& f, int length, bool foxpro, const MemoFile* memo, int row,
                    const QString& path) {
    const uchar* p = rec + f.offset;
    const QByteArray raw(reinterpret_cast<const char*>(p), length);
    switch (f.type) {
    case 'C':
        return QVariant(trimmedText(raw));
    case 'N':
    case 'F':
        return numericValue(raw, f, row, path);
    case 'D': {
        const QString text = QString::fromLatin1(raw).trimmed();
        if (text.isEmpty() || text == QLatin1String("00000000"))
            return QVariant();
        const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            throw badValue(path, row, f, QStringLiteral("不是日期"));
        return QVariant(d);
    }
    case 'L': {
        const char c = raw.isEmpty() ? '?' : raw[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return QVariant(true);
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return QVariant(false);
        return QVariant();
    }
    case 'I':
        return QVariant(qlonglong(qFromLittleEndian<qint32>(p)));
    case '+': {
        // dBase 7 autoincrement: big-endian with the sign bit flipped.
        const quint32 v = qFromBigEndian<quint32>(p) ^ 0x80000000u;
        return QVariant(qlonglong(qint32(v)));
    }
    case 'O':
        return finiteDouble(dbase7Double(p), row, f, path);
    case 'Y':
        return QVariant(currencyText(qFromLittleEndian<qint64>(p)));
    case 'T':
        return julianDateTime(qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4), row, f, path);
    case '@': {
        // dBase 7 timestamp: milliseconds since 1 January 4713 BC as a dBase 7 double.
        const double ms = dbase7Double(p);
        if (ms == 0)
            return QVariant();
        // Whole days that fit a Julian day number; NaN fails the test too.
        if (!(ms > 0 && ms < double(kMsPerDay) * std::numeric_limits<qint32>::max()))
            throw badValue(path, row, f, QStringLiteral("不是有效的日期时间"));
        const qint64 total = qint64(ms);
        return julianDateTime(total / kMsPerDay, total % kMsPerDay, row, f, path);
    }
    case 'B':
        if (foxpro)
            return finiteDouble(qFromLittleEndian<double>(p), row, f, path);
        [[fallthrough]];
    case 'M':
    case 'G':
    case 'P': {
        quint32 block = 0;
        if (length == 4) {
            block = qFromLittleEndian<quint32>(p);
        } else {
            const QString digits = QString::fromLatin1(raw).trimmed();
            if (digits.isEmpty())
                return QVariant();
            bool ok = false;
            block = digits.toUInt(&ok);
            if (!ok)
                throw ImportError(badFile(path, QStringLiteral("第%1条记录的备注字段[%2]已损坏").arg(row + 1).arg(f.name)));
        }
        if (block == 0)
            return QVariant();
        return memo->read(block, f.type == 'M');
    }
    case 'V':
    case 'Q':
        return QVariant(f.type == 'V' ? trimmedText(raw) : QVariant(raw));
    default:
        return QVariant(raw);
    }
}

bool bitSet(const QByteArray& flags, int bit) {
    if (bit < 0 || bit / 8 >= flags.size())
        return false;
    return (quint8(flags[bit / 8]) >> (bit % 8)) & 1;
}

}  // namespace

SourceTable readDbfFile(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("文件[%1]不存在或无法打开！").arg(path));
    const QByteArray bytes = file.readAll();
    return readDbfBytes(bytes, path, name, [&path, &bytes] {
        const QString memo = memoPath(path, isFoxPro(quint8(bytes[0])));
        QFile f(memo);
        if (!f.open(QIODevice::ReadOnly))
            throw ImportError(QStringLiteral("备注文件[%1]不存在或无法打开！").arg(memo));
        return MemoBytes{memo, f.readAll()};
    });
}

SourceTable readDbfBytes(const QByteArray& bytes, const QString& path, const QString& name,
                         const std::function<MemoBytes()>& memoFile) {
    if (bytes.size() < 33)
        throw ImportError(badFile(path, QStringLiteral("文件太短")));
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const quint8 version = b[0];
    if (!knownVersion(version))
        throw ImportError(badFile(path, QStringLiteral("文件头无法识别")));
    const bool foxpro = isFoxPro(version);
    const bool level7 = (version & 0x07) == 4;  // dBase 7: longer header and field entries
    const quint32 count = qFromLittleEndian<quint32>(b + 4);
    const int headerLength = qFromLittleEndian<quint16>(b + 8);
    const int recordLength = qFromLittleEndian<quint16>(b + 10);
    const int month = b[2], day = b[3];
    if (month < 1 || month > 12 || day < 1 || day > 31 || headerLength > bytes.size() || recordLength < 1)
        throw ImportError(badFile(path, QStringLiteral("文件头无法识别")));

    const int entrySize = level7 ? 48 : 32;
    const int nameSize = level7 ? 32 : 11;
    QList<Field> fields;
    int nullFlagsOffset = -1, nullFlagsLength = 0;
    int offset = 1;
    int at = level7 ? 68 : 32;
    bool terminated = false;
    while (at < headerLength) {
        if (b[at] == 0x0D) {
            terminated = true;
            break;
        }
        if (at + entrySize > headerLength)
            break;
        Field f;
        const QByteArray rawName(reinterpret_cast<const char*>(b + at), nameSize);
        f.name = QString::fromLatin1(rawName.left(rawName.indexOf('\0') < 0 ? nameSize : rawName.indexOf('\0'))).trimmed();
        f.type = char(b[at + nameSize]);
        f.length = level7 ? b[at + 33] : b[at + 16];
        f.decimals = level7 ? b[at + 34] : b[at + 17];
        if (!level7)
            f.flags = b[at + 18];
        if (f.type == 'C' && !foxpro && !level7)
            f.length += f.decimals << 8;  // Clipper's long character fields
        f.offset = offset;
        offset += f.length;
        if (f.type == '0') {
            nullFlagsOffset = f.offset;
            nullFlagsLength = f.length;
        } else if (!(f.flags & kFlagSystem)) {
            fields << f;
        }
        at += entrySize;
    }
    if (!terminated || fields.isEmpty())
        throw ImportError(badFile(path, QStringLiteral("字段说明无法识别")));
    // A field of a fixed-width type is read whole: it must be as wide as its type.
    for (const Field& f : fields) {
        const int width = fixedWidth(f.type, foxpro);
        if (width != 0 && f.length != width)
            throw ImportError(badFile(path, QStringLiteral("字段[%1]的类型为%2，宽度应为%3，实为%4")
                                                .arg(f.name, QString(QLatin1Char(f.type)))
                                                .arg(width)
                                                .arg(f.length)));
    }
    if (offset != recordLength)
        throw ImportError(badFile(path, QStringLiteral("记录长度与字段不符")));
    if (qint64(headerLength) + qint64(count) * recordLength > bytes.size())
        throw ImportError(badFile(path, QStringLiteral("记录不完整")));

    // FoxPro gives a bit of _NullFlags to each nullable field and to each
    // varchar field, in field order.
    int bit = 0;
    for (Field& f : fields) {
        if (f.type == 'V' || f.type == 'Q')
            f.lengthBit = bit++;
        if (f.flags & kFlagNullable)
            f.nullBit = bit++;
    }

    std::optional<MemoFile> memo;
    for (const Field& f : fields)
        if (isMemoType(f.type, foxpro)) {
            MemoBytes m = memoFile();
            memo.emplace(m.path, std::move(m.bytes), foxpro);
            break;
        }

    SourceTable t;
    t.name = name;
    for (const Field& f : fields)
        t.fields << f.name;
    for (quint32 r = 0; r < count; ++r) {
        const uchar* rec = b + headerLength + qint64(r) * recordLength;
        if (rec[0] == '*')
            continue;  // deleted
        if (rec[0] != ' ')
            throw ImportError(badFile(path, QStringLiteral("第%1条记录已损坏").arg(r + 1)));
        QByteArray nullFlags;
        if (nullFlagsOffset > 0)
            nullFlags = QByteArray(reinterpret_cast<const char*>(rec + nullFlagsOffset), nullFlagsLength);
        QVariantList values;
        for (const Field& f : fields) {
            if (bitSet(nullFlags, f.nullBit)) {
                values << QVariant();
                continue;
            }
            int length = f.length;
            if (bitSet(nullFlags, f.lengthBit)) {
                // A shorter varchar keeps its length in its last byte, after the value.
                length = f.length > 0 ? rec[f.offset + f.length - 1] : -1;
                if (length < 0 || length > f.length - 1)
                    throw badValue(path, int(r), f, QStringLiteral("的长度标记超出字段宽度"));
            }
            values << fieldValue(rec, f, length, foxpro, memo ? &*memo : nullptr, int(r), path);
        }
        t.rows << values;
    }
    return t;
}

DbfSource::DbfSource(const QString& path, const Credentials&) : m_path(path) {
    // Free tables carry no user names; the values typed are not needed here.
    m_name = QFileInfo(path).completeBaseName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("文件[%1]不存在或无法打开！").arg(path));
    const QByteArray head = f.read(32);
    if (head.size() < 32 || !knownVersion(quint8(head[0])))
        throw ImportError(badFile(path, QStringLiteral("文件头无法识别")));
}

QStringList DbfSource::tables() {
    return {m_name};
}

SourceTable DbfSource::read(const QString& table) {
    if (table.compare(m_name, Qt::CaseInsensitive) != 0)
        throw ImportError(QStringLiteral("源表[%1]不存在！").arg(table));
    return readDbfFile(m_path, m_name);
}

}  // namespace folium::import
