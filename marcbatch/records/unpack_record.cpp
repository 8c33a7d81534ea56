#include "unpack_record.h"

#include "cataloguing/marc/held_field_definitions.h"
#include "marcbatch/marcfile/quick_check.h"

#include "common/text/gbk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace folium::marcbatch {

namespace {

using marc::MarcRow;

bool numericAt(QStringView t, qsizetype from) {
    const QStringView part = t.mid(from, 5).trimmed();
    if (part.isEmpty()) return false;
    for (QChar c : part)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A directory number read as VB reads it into a 16-bit integer.
int number16(QStringView text) {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok) throw std::runtime_error("类型不匹配");
    if (n > 32767 || n < -32768) throw std::runtime_error("溢出");
    return int(n);
}

struct Entry {
    QString tag;
    int length = 0;
    int start = 0;
    qsizetype after = -1;  // where the field before it in the directory ended, -1: not known
};

// The character position of each GBK byte offset of the text from `base` on
// (-1 where a byte falls inside a character), and one past its end.
std::vector<qsizetype> charAtByte(QStringView t, qsizetype base) {
    std::vector<qsizetype> at;
    at.reserve(size_t(t.size() - base) + 1);
    for (qsizetype i = base; i < t.size();) {
        const qsizetype width = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        at.push_back(i);
        for (qsizetype b = gbk::byteLength(t.mid(i, width)); b > 1; --b) at.push_back(-1);
        i += width;
    }
    at.push_back(t.size());
    return at;
}

// A field can begin at `from` when the byte before it ends the directory or a field.
bool beginsField(QStringView t, qsizetype from) { return from > 0 && from < t.size() && t[from - 1] == u'\x1E'; }

// The character where a stated start in GBK bytes falls, -1 where none does.
qsizetype byteStart(const Entry& e, const std::vector<qsizetype>& charAt) {
    return e.start >= 0 && size_t(e.start) < charAt.size() ? charAt[size_t(e.start)] : -1;
}

// Where entry `e` begins. When every stated start, counted in GBK bytes,
// falls where a field begins (`inBytes`), the directory counts bytes and is
// followed whatever its order. Otherwise each entry's stated start is taken
// as characters, else as bytes, wherever a field begins there; only when
// neither is one is the end of the field before it in the directory taken
// (a directory that counts otherwise, read in data order), and failing that
// the stated start as characters.
qsizetype fieldStart(QStringView t, int base, const Entry& e, const std::vector<qsizetype>& charAt, bool inBytes) {
    const qsizetype bytes = byteStart(e, charAt);
    if (inBytes) return bytes;
    const qsizetype stated = qsizetype(base) + e.start;
    if (beginsField(t, stated)) return stated;
    if (beginsField(t, bytes)) return bytes;
    if (e.after >= 0) return e.after;
    return stated;
}

}  // namespace

UnpackResult UnpackRecord(QStringView t, marc::MarcFieldTable& table, marc::Leader& leader) {
    UnpackResult result;
    if (!numericAt(t, 0)) return {QStringLiteral("Invalid Marc Head Error!"), {}};
    if (!numericAt(t, 12)) return {QStringLiteral("Invalid Marc Base Address !"), {}};
    if (t.isEmpty() || t.back() != u'\x1D') return {QStringLiteral("Invalid Marc Data!"), {}};
    if (t.size() < 2 || t[t.size() - 2] != u'\x1E') return {QStringLiteral("Invalid Marc Structure!"), {}};

    std::vector<MarcRow> rows(1);
    auto commit = [&] {
        table.setRows(rows);
    };
    try {
        leader.setText(t.left(marc::Leader::kLength));
        const int base = number16(t.mid(12, 5));
        const double entries = (base - 25) / 12.0;
        const int n = std::max(0, int(std::nearbyint(entries)));
        std::vector<Entry> dir(size_t(n) + 1);
        const std::vector<qsizetype> charAt = charAtByte(t, std::min<qsizetype>(std::max(base, 0), t.size()));
        for (int j = 0; j < n; ++j) {
            dir[j].tag = t.mid(24 + 12 * j, 3).toString();
            dir[j].length = number16(t.mid(27 + 12 * j, 4));
            dir[j].start = number16(t.mid(31 + 12 * j, 5));
        }
        const bool inBytes = n > 0 && std::all_of(dir.begin(), dir.begin() + n, [&](const Entry& e) {
            return beginsField(t, byteStart(e, charAt));
        });
        for (int j = 0; j < n; ++j) {
            const Entry& e = dir[j];
            if (j > 0) rows.emplace_back();
            MarcRow* row = &rows.back();
            row->tag = e.tag;
            row->fieldStart = true;
            const qsizetype from = fieldStart(t, base, e, charAt, inBytes);
            const QStringView field = from < t.size() ? t.mid(from, std::max(0, e.length)) : QStringView();
            if (marc::isControlTag(e.tag)) {
                if (field.isEmpty()) {
                    result.cutShort = QStringLiteral("字段[%1]没有数据，其后的字段未能读出").arg(e.tag);
                    break;
                }
                row->data = field.chopped(1).toString();
                row->indicators = QStringLiteral("  ");
                row->mandatory = QStringLiteral("1");
                continue;
            }
            row->indicators = field.left(2).toString();
            const QStringView data = field.size() > 2 ? field.mid(2) : QStringView();
            if (data.isEmpty()) {
                result.cutShort = QStringLiteral("字段[%1]没有数据，其后的字段未能读出").arg(e.tag);
                break;
            }
            QString pending;
            bool closed = false;
            for (qsizetype k = 0; k < data.size(); ++k) {
                const QChar c = data[k];
                if (c == u'\x1F' && k + 1 < data.size() && data[k + 1] == u'\x1E') {
                    // A delimiter with no code before the field's end: the field ends there.
                    row->data = pending;
                    if (j + 1 < n) dir[j + 1].after = from + 2 + k + 2;
                    closed = true;
                    break;
                }
                if (c == u'\x1F') {
                    const QString code = k + 1 < data.size() ? QString(data[k + 1]) : QString();
                    ++k;
                    if (!row->code.isEmpty()) {
                        MarcRow next;
                        next.tag = e.tag;
                        next.code = code;
                        next.indicators = row->indicators;
                        rows.push_back(next);
                        row = &rows.back();
                        if (!pending.isEmpty()) rows[rows.size() - 2].data = pending;
                    } else {
                        row->code = code;
                        // Text before the first code stays in the row, without a code.
                        if (!pending.isEmpty()) {
                            MarcRow next;
                            next.tag = e.tag;
                            next.code = row->code;
                            next.indicators = row->indicators;
                            row->code.clear();
                            row->data = pending;
                            rows.push_back(next);
                            row = &rows.back();
                        }
                    }
                    pending.clear();
                } else if (c == u'\x1E') {
                    row->data = pending;
                    if (j + 1 < n) dir[j + 1].after = from + 2 + k + 1;
                    closed = true;
                    break;
                } else {
                    pending += c;
                }
            }
            if (!closed) {
                row->data = pending;
                result.cutShort = QStringLiteral("字段[%1]没有字段结束符").arg(e.tag);
            }
        }
    } catch (const std::exception& e) {
        commit();
        result.refused = QString::fromUtf8(e.what());
        return result;
    }
    commit();
    return result;
}

void NameRows(marc::MarcFieldTable& table, const marc::FieldDefinitions& source) {
    const marc::HeldFieldDefinitions defs(source);
    for (int r = 0; r < table.rowCount(); ++r) {
        MarcRow& row = table.row(r);
        if (!row.tag.isEmpty()) {
            if (const auto f = defs.field(row.tag)) {
                row.fieldName = f->name.value_or(QString());
                row.fieldValueList = f->valueList.value_or(QString());
                row.mandatory = f->mandatory.value_or(QString());
            } else {
                row.fieldName = QStringLiteral("未知字段");
            }
        }
        if (!row.code.isEmpty()) {
            if (const auto s = defs.subfield(row.tag, row.code)) {
                row.subfieldName = s->name.value_or(QString());
                row.subfieldValueList = s->valueList.value_or(QString());
                row.mandatory = s->mandatory.value_or(QString());
            } else {
                row.subfieldName = QStringLiteral("未知子字段");
            }
        }
    }
}

}  // namespace folium::marcbatch
