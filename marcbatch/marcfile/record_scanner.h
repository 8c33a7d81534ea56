#pragma once
// Finding the records of a MARC file (ISO 2709 record texts in GBK, each
// ending with 0x1D, CR and LF allowed between them, no header) in its bytes,
// fed block by block.
//
//   RecordScanner scan;
//   scan.onRecord = [&](QByteArray record, qint64 offset) { ... };
//   scan.onSkipped = [&](qint64 offset, qint64 length) { ... };
//   while (more) scan.feed(block);
//   scan.finish();
//
// A candidate is the bytes since the last record taken; CR and LF before its
// first byte are skipped. At every 0x1D the candidate is taken when it passes
// QuickCheckRecord. When it does not, the scanner looks for a record that
// passes at a later byte of the stretch since the candidate's last 0x1D:
// found, the bytes before it are reported as skipped (a NUL or other junk
// between records) and the record is taken, so junk costs no later record.
// Otherwise the candidate grows on across the 0x1D, so a record whose data
// holds a 0x1D is still taken whole. Whatever is left at the end of the file
// (text after the last record, a record cut short) is reported as skipped.
// Stretches that hold nothing but blanks, tabs, CR, LF are never reported.
//
// GBK trail bytes are never 0x0A, 0x0D or 0x1D, so the bytes are cut right
// without decoding them.

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace folium::marcbatch {

class RecordScanner {
public:
    std::function<void(QByteArray record, qint64 offset)> onRecord;
    std::function<void(qint64 offset, qint64 length)> onSkipped;

    void feed(QByteArrayView block);
    void finish();

    // Bytes fed so far.
    qint64 position() const { return m_position; }

private:
    void terminator();
    void skipped(qint64 offset, QByteArrayView bytes);
    void take(qsizetype from);

    QByteArray m_candidate;
    qint64 m_candidateOffset = 0;  // file offset of m_candidate[0]
    qsizetype m_lastStretch = 0;   // index past the candidate's last 0x1D
    qint64 m_position = 0;
};

// The number of records a whole file holds, as the scanner takes them.
qint64 countRecords(QByteArrayView file);

}  // namespace folium::marcbatch
