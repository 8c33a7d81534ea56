/*
 * Reads the input with loadMarcBytes, writes the rows it got with makeMarcRecordBytes, then reads
 * that record and writes it again, and fills a RoundTripOutcome on the way. A refusal by the
 * reader or writer is not a fault as long as it uses one of the messages the code knows. Each step
 * after a successful write is a check on the written bytes: one record terminator, IsMarc, the
 * length in the leader, the leader bytes not computed, the rows and fields read back, and a second
 * write identical to the first. The first disagreement found is stored in fault and ends the
 * check.
 */
#include "round_trip_check.h"

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_error.h"

#include <QStringList>

namespace folium::marc::testing {
namespace {

// The only reader messages accepted as refusals; any other text is a fault.
const QStringList kReaderMessages = {"Invalid Marc Head Error!", "Invalid Marc Base Address !", "Invalid Marc Data!",
                                     "Invalid Marc Structure!"};

// The rows that carry data, as the writer sees them.
QStringList rowsWithData(const MarcFieldTable& t) {
    QStringList out;
    // Rows with empty data are skipped, as the writer leaves them out; control tags are compared
    // without indicators or code, which they do not carry in the record.
    for (const MarcRow& r : t.rows()) {
        if (r.data.isEmpty()) continue;
        const bool control = isControlTag(r.tag);
        out << r.tag + '|' + (control ? QString() : r.indicators + '|' + r.code) + '|' + r.data;
    }
    return out;
}

QStringList directoryTags(const MarcFieldTable& t) {
    QStringList out;
    for (const DirectoryEntry& e : t.directory()) out << e.tag;
    return out;
}

}  // namespace

RoundTripOutcome checkRoundTrip(QByteArrayView input) {
    RoundTripOutcome o;
    MarcFieldTable first;
    Leader leader;
    o.readerMessage = first.loadMarcBytes(input, leader);
    // A refusal from the reader ends the check; only an unknown message makes it a fault.
    if (!o.readerMessage.isEmpty()) {
        if (!kReaderMessages.contains(o.readerMessage)) o.fault = "unknown reader message " + o.readerMessage;
        return o;
    }
    try {
        o.written = first.makeMarcRecordBytes(leader);
    } catch (const MarcError& e) {
        o.writerMessage = e.message();
        if (!o.writerMessage.startsWith("MakeContent Error:") && !o.writerMessage.startsWith("MakeMarcData Error:"))
            o.fault = "unknown writer message " + o.writerMessage;
        return o;
    }
    const QByteArray& w = o.written;
    // Nothing written is fine only when no row had data to write.
    if (w.isEmpty()) {
        if (!rowsWithData(first).isEmpty()) o.fault = "rows with data, but nothing written";
        return o;
    }
    // The terminator may appear only as the last byte; the comma expression stores the fault and
    // then returns o.
    if (w.indexOf(kRecordTerminator) != w.size() - 1) return o.fault = "a record terminator inside the record", o;
    if (!IsMarc(w)) return o.fault = "written record fails IsMarc", o;
    // The first five bytes, read as a number, must equal the size of what was written.
    if (w.left(5).toInt() != w.size()) return o.fault = "record length differs from the size", o;
    // Leader positions the writer does not compute come back as they were read.
    if (input.size() >= Leader::kLength &&
        (w.mid(5, 7) != input.sliced(5, 7) || w.mid(17, 7) != input.sliced(17, 7)))
        return o.fault = "leader written back differently", o;

    // What was written must read back without a message, to the same rows with data and the same
    // field tags in the same order.
    MarcFieldTable second;
    Leader leader2;
    const QString again = second.loadMarcBytes(w, leader2);
    if (!again.isEmpty()) return o.fault = "written record refused: " + again, o;
    if (rowsWithData(second) != rowsWithData(first)) return o.fault = "rows differ after reading back", o;
    if (directoryTags(second) != directoryTags(first)) return o.fault = "fields differ after reading back", o;
    QByteArray rewritten;
    try {
        // A second write of the re-read rows must succeed and give the very same bytes.
        rewritten = second.makeMarcRecordBytes(leader2);
    } catch (const MarcError& e) {
        return o.fault = "written record cannot be written again: " + e.message(), o;
    }
    if (rewritten != w) o.fault = "written again differently";
    return o;
}

}  // namespace folium::marc::testing
