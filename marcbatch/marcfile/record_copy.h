#pragma once
// Copying the records of MARC files into new files of at most N records each:
// the split of one file and the merge of several.
//
//   RecordCopy copy(destination, [&] { return recordsPerFile(); });
//   copy.begin();                       // creates the destination
//   for each input: { copy.feed(block)...; copy.endOfInput(); }
//   copy.finish();
//
// A record is the bytes up to and including its 0x1D, copied as they are
// (CR, LF and NUL inside a record stay, so its stated lengths still hold),
// followed by CR LF. Blanks, tabs, CR, LF and NUL before a record's first
// byte are left out. Before each record is written N is asked afresh; when
// the records written so far are a non-zero multiple of N the next output
// file is opened, named by NumberedFileName. Each output file is written under
// a temporary name and put in place when it is whole (its N records written, or
// finish()); on a failure the unfinished one goes. A copy that wrote no record
// leaves no file (filesCreated() is then 0). Failures (a file that cannot
// be created or written, a full disk named as such, an N the caller refuses)
// throw CopyError with the reason.
//
// A record cut short at the end of an input is carried to the next input,
// whose first bytes complete it. The joined record is written only when it
// reads as one whole record (its leader's length is its size and it ends in
// 0x1D); otherwise neither part is written and cutRecords() names both
// inputs. When the next input's first record stands whole on its own, it was
// no continuation: it is written and only the cut part is left out. What is
// still carried when the copy finishes is left out too.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace folium::platform {
class OutputFile;
}

namespace folium::marcbatch {

class CopyError : public std::runtime_error {
public:
    explicit CopyError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The name of the output file that follows `recordsWritten` records: the
// destination's base name with the number appended, before its extension
// when its file name has one ("out.ISO", 1000 -> "out1000.ISO";
// "Folium", 1000 -> "Folium1000").
QString NumberedFileName(const QString& destination, qint64 recordsWritten);

// What of one input a record left out held.
struct CutPart {
    QString file;
    qint64 bytes = 0;
};

// Bytes of a record that were left out, by the inputs that gave them, in order:
// the input whose end cut the record, any that lay wholly inside it, and the one
// it went on in. `joined`: those parts were joined and ended as a record that
// is not whole; otherwise the record's end never came (or the next input began
// a record of its own) and each part was left out as it stood.
struct CutRecord {
    std::vector<CutPart> parts;
    bool joined = false;
    qint64 bytes() const;
};

class RecordCopy {
public:
    using RecordsPerFile = std::function<qint64()>;

    RecordCopy(QString destination, RecordsPerFile recordsPerFile);
    ~RecordCopy();

    void begin();
    // Names the input whose bytes are fed next (as cutRecords() names it).
    void beginInput(const QString& name);
    void feed(QByteArrayView block);
    // Ends one input: returns the bytes of a record cut short at its end (0
    // when it ended on a record's end or in blanks), carried to the next input.
    qint64 endOfInput();
    // Leaves out a record still carried, then closes the output file in use
    // (puts it in place; without a record written it goes).
    void finish();

    // Records left out, in the order they were found.
    const std::vector<CutRecord>& cutRecords() const { return m_cut; }

    qint64 recordsWritten() const { return m_written; }
    int filesCreated() const { return m_files; }
    // The output file in use.
    const QString& currentFile() const { return m_currentName; }

private:
    void openOutput(const QString& name);
    void completeRecord();
    void closeOutput();
    void writeRecord();
    void dropCarried();
    // The carried parts and what the input being fed added to the record.
    std::vector<CutPart> recordParts() const;

    QString m_destination;
    RecordsPerFile m_recordsPerFile;
    std::unique_ptr<platform::OutputFile> m_out;
    QString m_currentName;
    QByteArray m_record;
    QString m_input;                // the input being fed
    qint64 m_carried = 0;           // bytes of m_record that earlier inputs gave
    std::vector<CutPart> m_carriedParts;  // those bytes, by input
    std::vector<CutRecord> m_cut;
    qint64 m_written = 0;
    int m_files = 0;
};

}  // namespace folium::marcbatch
