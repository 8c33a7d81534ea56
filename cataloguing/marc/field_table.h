#pragma once
// The MARC field table: the record being edited, one row per subfield, with
// the directory and base address of the last record read or written, and the
// ISO 2709 reader and writer that work on it.
//
// Record text is held as Unicode (QString) and exchanged as GBK bytes; every
// length, start and address counts GBK bytes. The reader and writer work on
// the bytes, so text with Chinese characters is cut at the right places and a
// well-formed record read and written back is the same, byte for byte.

#include "cataloguing/marc/leader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace folium::marc {

// Record, field and subfield separators.
inline constexpr char kRecordTerminator = 0x1D;
inline constexpr char kFieldTerminator = 0x1E;
inline constexpr char kSubfieldDelimiter = 0x1F;

// The tags written without indicators and subfield codes.
inline bool isControlTag(QStringView tag) {
    return tag.size() == 3 && tag[0] == u'0' && tag[1] == u'0' && (tag[2] == u'1' || tag[2] == u'5');
}

// One row of the table: its ten text columns, in column order, and where
// a field begins.
//
// A field is a run of rows with one tag. Rows built by hand carry no start
// mark, so adjacent rows of one tag are one field and are written as one.
// The reader marks the first row of every field it reads: a row with the
// mark opens a field of its own even behind a row of the same tag, so two
// adjacent 701 fields read from a record are written back as two fields.
struct MarcRow {
    static constexpr int kColumns = 10;
    enum Column : int {
        Tag = 0,
        FieldName = 1,
        FieldValueList = 2,
        RowNumber = 3,  // the row's own index as decimal text
        Code = 4,       // subfield code; empty for a control field or a field without subfields
        SubfieldName = 5,
        SubfieldValueList = 6,
        Data = 7,
        Indicators = 8,  // the field's two indicators, repeated on each of its rows
        Mandatory = 9,   // "1" / "0"; empty until looked up
    };

    QString tag, fieldName, fieldValueList, rowNumber, code, subfieldName, subfieldValueList, data,
        indicators, mandatory;
    // Not a column: this row begins a field (see above).
    bool fieldStart = false;
    // Not a column: the row's index in the record as read (the reader numbers
    // its rows), or -1 for a row added since. It moves with the row through
    // insertions and deletions, so a record read anew pairs each row the
    // operator kept with the row it was read as, whatever namesakes stand
    // around it.
    int readAt = -1;

    QString& column(int c);
    const QString& column(int c) const;
    bool operator==(const MarcRow&) const = default;
};

// One field of the last record read or written.
struct DirectoryEntry {
    QString tag;
    int length = 0;    // bytes, terminator included
    int start = 0;     // byte offset in the data area
    int firstRow = 0;  // index of the field's first row with data (the reader leaves 0)
    bool operator==(const DirectoryEntry&) const = default;
};

class MarcFieldTable {
public:
    // Limits of the record text (four-digit lengths, starts and base address
    // kept within 16-bit signed numbers).
    static constexpr int kMaxFieldLength = 9999;
    static constexpr int kMaxAddress = 32767;

    // A new table holds one empty row.
    MarcFieldTable();

    // ---- rows -----------------------------------------------------------
    int rowCount() const { return int(rows_.size()); }
    int LastRow() const { return rowCount() - 1; }
    const MarcRow& row(int i) const { return rows_.at(i); }
    MarcRow& row(int i) { return rows_.at(i); }
    const std::vector<MarcRow>& rows() const { return rows_; }

    // Back to one empty row.
    void clear();
    // Replaces all rows (an empty list leaves one empty row); row numbers are
    // set, start marks kept as the rows carry them.
    void setRows(std::vector<MarcRow> rows);
    // Inserts `row` before index `at` (at == rowCount() appends); row numbers
    // of the row and those after it are set to their indexes. The row keeps
    // its start mark. A row without the mark put right before a field's
    // marked first row, with that field's tag and not behind a row of the
    // same tag, can only belong to that field: it becomes the field's first
    // row and takes the mark over. Between two fields of one tag an unmarked
    // row joins the one before; a caller that means it for the one after
    // moves the mark itself.
    void insertRow(int at, MarcRow row);
    // Removes a row; the last remaining row is emptied instead. A field's
    // first row passes its start mark on to the next row when that row has
    // the same tag, so the field stays apart from the one before it.
    void removeRow(int at);

    const std::vector<DirectoryEntry>& directory() const { return directory_; }
    int baseAddress() const { return baseAddress_; }

    // ---- writer ---------------------------------------------------------
    // Only rows with data are written. A directory entry opens on a row
    // with data whose tag differs from the field being written, or which
    // is the first row with data of a run that begins with a marked row
    // (the mark of a row without data passes on within its run of one tag).
    // Rebuilds the directory from the rows, sets the base address and
    // leader element BaseAddress, and returns the directory with its
    // terminator; empty when no row has data (the leader is left alone).
    // Throws MarcError("MakeContent Error:" + reason) past the limits.
    QString MakeContent(Leader& leader);
    QByteArray makeContentBytes(Leader& leader);
    // The data area for the directory MakeContent built last.
    // Throws MarcError("MakeMarcData Error:" + reason).
    QString MakeMarcData();
    QByteArray makeMarcDataBytes();
    // The whole record: MakeContent, MakeMarcData, SetDefaultLeader, record
    // length into leader element RecordLength; leader + directory + data area
    // + record terminator. Empty when the directory is empty or the data area
    // holds fewer than two bytes. Throws what MakeContent and MakeMarcData throw.
    QString MakeMarcRecord(Leader& leader);
    QByteArray makeMarcRecordBytes(Leader& leader);

    // ---- reader ---------------------------------------------------------
    // Replaces the rows with the record and sets the leader, the directory
    // and the base address; the first row of each field carries the start
    // mark. Returns an empty text on success, otherwise one of
    // "Invalid Marc Head Error!", "Invalid Marc Base Address !",
    // "Invalid Marc Data!", "Invalid Marc Structure!"; a refused record
    // leaves the table and the leader untouched.
    //
    // Lengths and starts are read as bytes. A field whose stated bytes do
    // not end in a field terminator (a directory that counts characters, a
    // length too short or too long) ends at its first terminator, and the
    // next field starts just past it. A field never runs past its own
    // terminator or the record's end; one that is not there, or a data field
    // with nothing after its indicators, refuses the record with
    // "Invalid Marc Data!", as does a record terminator inside the record.
    // Names and value lists stay empty, and mandatory flags too except "1"
    // on control fields: the look-up in field_memo.h fills them.
    QString LoadMarcRecord(QStringView text, Leader& leader);
    QString loadMarcBytes(QByteArrayView record, Leader& leader);

private:
    void renumberFrom(int index);
    // The writer's steps (record_writer.cpp).
    void openEntries();
    bool openDirectory();
    int lastRowOf(int entry) const;
    qsizetype fieldBound(int entry) const;
    qsizetype writeField(int entry, char* out) const;
    void writeDirectory(char* out, Leader& leader);

    std::vector<MarcRow> rows_;
    std::vector<DirectoryEntry> directory_;
    int baseAddress_ = 0;
};

// Gives each row the identity the record the table writes reads back with:
// the rows with data numbered in their order, the others -1.
void MarkRowsAsWritten(MarcFieldTable& table);

// Whether the text has the outer form of a record: positions 0-4 and 12-16
// numeric, a record terminator last and a field terminator before it.
bool IsMarc(QStringView text);
bool IsMarc(QByteArrayView record);

// The data of the first subfield with that tag and code (case-sensitive; an
// empty code for 001 and 005), or an empty text. When the record cannot be
// taken apart at all, `error` (if given) receives
// "Marc Get Field Error:" + tag + code + " " + reason, and the result is empty.
QString MarcGetField(QStringView record, QStringView tag, QStringView code, QString* error = nullptr);
QString MarcGetField(QByteArrayView record, QStringView tag, QStringView code, QString* error = nullptr);

}  // namespace folium::marc
