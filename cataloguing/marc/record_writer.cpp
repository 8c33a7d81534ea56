// Writing record text from the field table: directory, data area, record.

#include "marc/field_table.h"
#include "marc/marc_error.h"
#include "marc/record_bytes.h"

namespace folium::marc {
namespace {

int byteCount(const QString& text) {
    return detail::isAscii(text) ? int(text.size()) : int(gbk::byteLength(text));
}

// Indicators are written when they are two single-byte characters, else two blanks.
bool usableIndicators(const QString& ind) { return ind.size() == 2 && byteCount(ind) == 2; }

void appendPadded(QByteArray& out, int value, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(buf, width);
}

}  // namespace

QByteArray MarcFieldTable::makeContentBytes(Leader& leader) {
    directory_.clear();
    for (int i = 0; i < rowCount(); ++i) {
        const MarcRow& r = rows_[i];
        if (r.data.isEmpty()) continue;
        const bool control = isControlTag(r.tag);
        // A subfield adds its delimiter and code; a row without code its data alone.
        const int subfield = (control || r.code.isEmpty()) ? 0 : 1 + byteCount(r.code);
        const int bytes = subfield + byteCount(r.data);
        if (directory_.empty() || r.tag != directory_.back().tag) {
            // Opening a field: a terminator, and two indicators for a data field.
            directory_.push_back({r.tag, bytes + (control ? 1 : 3), 0, i});
        } else {
            directory_.back().length += bytes;
        }
    }
    if (directory_.empty()) return {};

    QByteArray out;
    out.reserve(int(directory_.size()) * 12 + 1);
    int start = 0;
    for (DirectoryEntry& e : directory_) {
        const QByteArray tag = detail::encode(e.tag);
        if (tag.size() != 3)
            throw MarcError(QStringLiteral("MakeContent Error:") +
                            QStringLiteral("tag \"%1\" is not three characters").arg(e.tag));
        if (e.length > kMaxFieldLength)
            throw MarcError(QStringLiteral("MakeContent Error:") +
                            QStringLiteral("field %1 is longer than %2 bytes").arg(e.tag).arg(kMaxFieldLength));
        if (start > kMaxAddress)
            throw MarcError(QStringLiteral("MakeContent Error:") +
                            QStringLiteral("field %1 starts past byte %2 of the data").arg(e.tag).arg(kMaxAddress));
        e.start = start;
        start += e.length;
        out += tag;
        appendPadded(out, e.length, 4);
        appendPadded(out, e.start, 5);
    }
    const qsizetype base = 12 * qsizetype(directory_.size()) + 25;
    if (base > kMaxAddress)
        throw MarcError(QStringLiteral("MakeContent Error:") +
                        QStringLiteral("%1 fields do not fit in one record").arg(directory_.size()));
    baseAddress_ = int(base);
    QByteArray baseText;
    appendPadded(baseText, baseAddress_, 5);
    leader[Leader::BaseAddress] = QString::fromLatin1(baseText);
    out += kFieldTerminator;
    return out;
}

QString MarcFieldTable::MakeContent(Leader& leader) { return QString::fromLatin1(makeContentBytes(leader)); }

QByteArray MarcFieldTable::makeMarcDataBytes() {
    dataText_.clear();
    const int entries = int(directory_.size());
    for (int k = 0; k < entries; ++k) {
        const DirectoryEntry& e = directory_[k];
        const int first = e.firstRow;
        const int last = k + 1 < entries ? directory_[k + 1].firstRow - 1 : LastRow();
        if (first < 0 || first > LastRow() || last > LastRow())
            throw MarcError(QStringLiteral("MakeMarcData Error:") +
                            QStringLiteral("the directory does not match the rows"));
        const bool control = isControlTag(e.tag);
        if (!control) {
            const QString& ind = rows_[first].indicators;
            if (usableIndicators(ind))
                detail::appendEncoded(dataText_, ind);
            else
                dataText_ += "  ";
        }
        for (int i = first; i <= last; ++i) {
            const MarcRow& r = rows_[i];
            if (r.data.isEmpty()) continue;
            if (!control && !r.code.isEmpty()) {
                dataText_ += kSubfieldDelimiter;
                detail::appendEncoded(dataText_, r.code);
            }
            detail::appendEncoded(dataText_, r.data);
        }
        dataText_ += kFieldTerminator;
    }
    return dataText_;
}

QString MarcFieldTable::MakeMarcData() { return gbk::decode(makeMarcDataBytes()); }

QByteArray MarcFieldTable::makeMarcRecordBytes(Leader& leader) {
    QByteArray directory = makeContentBytes(leader);
    if (directory.isEmpty()) return {};
    const QByteArray& data = makeMarcDataBytes();
    if (data.size() < 2) return {};
    leader.SetDefaultLeader();
    QByteArray length;
    appendPadded(length, int(25 + directory.size() + data.size()), 5);
    leader[Leader::RecordLength] = QString::fromLatin1(length);

    QByteArray out;
    out.reserve(Leader::kLength + directory.size() + data.size() + 1);
    for (int i = 0; i < Leader::kElements; ++i) detail::appendEncoded(out, leader[i]);
    out += directory;
    out += data;
    out += kRecordTerminator;
    return out;
}

QString MarcFieldTable::MakeMarcRecord(Leader& leader) { return gbk::decode(makeMarcRecordBytes(leader)); }

}  // namespace folium::marc
