/*
 * Splits fed bytes into records. Bytes gather in m_candidate until each 0x1D, where terminator
 * either takes a passing record (possibly after junk) or lets the candidate grow across that 0x1D.
 * m_position counts every byte fed, so candidate offsets are file offsets even when a record spans
 * blocks. take and finish report non-blank bytes that are not part of a record.
 */
#include "record_scanner.h"

#include "quick_check.h"

namespace folium::marcbatch {

namespace {

bool blankOnly(QByteArrayView bytes) {
    for (char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

}  // namespace

void RecordScanner::feed(QByteArrayView block) {
    qsizetype i = 0;
    const qsizetype n = block.size();
    while (i < n) {
        if (m_candidate.isEmpty()) {
            while (i < n && (block[i] == '\r' || block[i] == '\n')) ++i;
            if (i == n) break;
            // m_position still holds the start of this block, so adding i gives the file offset.
            m_candidateOffset = m_position + i;
        }
        const qsizetype end = block.sliced(i).indexOf(kRecordEnd);
        if (end < 0) {
            m_candidate.append(block.sliced(i));
            i = n;
            break;
        }
        m_candidate.append(block.sliced(i, end + 1));
        i += end + 1;
        terminator();
    }
    m_position += n;
}

void RecordScanner::terminator() {
    if (QuickCheckRecord(QByteArrayView(m_candidate))) {
        take(0);
        return;
    }
    // A record behind junk within the last stretch: the first start that passes.
    const QByteArrayView all(m_candidate);
    // Start 0 was tested above. Starts before m_lastStretch were tried at an earlier 0x1D, and a
    // passing record needs 17 bytes. For example, a NUL followed by a record fails at 0 and passes
    // at 1.
    for (qsizetype p = std::max<qsizetype>(m_lastStretch, 1); p + 17 <= all.size(); ++p) {
        const char c = all[p];
        // A passing record must begin with a digit or a blank, so other bytes cannot start one.
        if ((c < '0' || c > '9') && c != ' ') continue;
        if (QuickCheckRecord(all.sliced(p))) {
            take(p);
            return;
        }
    }
    // No record was found: the next 0x1D searches only the bytes added after this one.
    m_lastStretch = m_candidate.size();
}

void RecordScanner::take(qsizetype from) {
    if (from > 0) skipped(m_candidateOffset, QByteArrayView(m_candidate).first(from));
    QByteArray record = from > 0 ? m_candidate.sliced(from) : std::move(m_candidate);
    // The record's file offset is the candidate's offset plus the junk skipped in front of it.
    const qint64 offset = m_candidateOffset + from;
    m_candidate = QByteArray();
    m_lastStretch = 0;
    if (onRecord) onRecord(std::move(record), offset);
}

void RecordScanner::skipped(qint64 offset, QByteArrayView bytes) {
    if (!blankOnly(bytes) && onSkipped) onSkipped(offset, bytes.size());
}

void RecordScanner::finish() {
    // A record cut short or trailing text is reported as skipped unless it is all blanks.
    if (!m_candidate.isEmpty()) skipped(m_candidateOffset, m_candidate);
    m_candidate = QByteArray();
    m_lastStretch = 0;
}

qint64 countRecords(QByteArrayView file) {
    qint64 n = 0;
    RecordScanner scan;
    scan.onRecord = [&](const QByteArray&, qint64) { ++n; };
    scan.feed(file);
    scan.finish();
    return n;
}

}  // namespace folium::marcbatch
