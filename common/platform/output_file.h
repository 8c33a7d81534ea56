#pragma once
// A file that another program or installation will read, written whole or not at
// all: made under a temporary name in the target's own folder
// (.<name>.<machine>-<pid>-<8 hex digits>.part) and renamed onto the target only
// when complete, closed and on the disk; the folder is synced after the rename,
// so that a power cut leaves the earlier file or the whole new one. A failure
// (a full disk above all) removes the temporary file with whatever a database
// left beside it (-journal, -wal, -shm) and leaves an earlier file of the
// target's name as it was. What a killed run left in the folder (its process
// gone, see scratch_owner.h) goes when the next output file there is made.
//
// The file is written only at the name given, wherever the folder is (one every
// user may write among them): the temporary file is made anew (O_EXCL, never
// through a name another user put there first), and the rename replaces the name
// itself. The folder is taken as the name is: its path is walked without
// following a link another user planted on it (planted_links.h), which is
// refused, and the file is made, checked and renamed in the folder so opened. What stands at the target must be a plain file of the operator's own
// that he may change: a symbolic link (never followed, wherever it points), a
// file of another user (a folder every user may write would let the rename
// replace it), a folder or another kind of file are refused, when the file is
// made and again just before the rename.
//
//   platform::OutputFile out(path);                 // or Start::FromTarget to add to it
//   out.write(bytes);                               // or out.device() for a writer of its own
//   out.commit();                                   // now `path` holds the whole file
//
//   platform::OutputFile out(path, platform::OutputFile::Start::FromTarget);
//   out.closeDevice();                              // a database file opened by name:
//   auto db = open(out.temporaryName());            //   written, then closed,
//   db.reset(); out.commit();                       //   then put in place
//
// Failures throw OutputError, its text for the operator naming the target and
// the reason: "写入文件[…]失败：磁盘空间不足：文件夹[…]所在磁盘只剩… KB可用。"

#include "common/platform/planted_links.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <stdexcept>

#include <sys/types.h>

namespace folium::platform {

class OutputError : public std::runtime_error {
public:
    explicit OutputError(const QString& message, const QString& reason = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_reason(reason.isEmpty() ? message : reason) {}
    // "写入文件[…]失败：" and the reason.
    const QString& message() const { return m_message; }
    // The reason alone, for a caller that names the file in its own words.
    const QString& reason() const { return m_reason; }

private:
    QString m_message;
    QString m_reason;
};

// The operator's text for a write into `target` that failed for `systemReason`
// (a full disk said as such, with the folder).
QString outputFailure(const QString& target, const QString& systemReason);

// Why a file of the user `owner` (another than this program's) is not replaced:
// "这是用户 li 的文件，本用户（wang）不能替换它".
QString othersFileReason(uid_t owner);

// Asks the disk to hold the entries of `folder` (a file was renamed into it);
// false, with errno set, when it cannot.
bool syncFolder(const QString& folder);

class OutputFile {
public:
    enum class Start {
        Empty,       // the file is made anew
        FromTarget,  // the temporary file starts as a copy of the target (when there is one)
    };
    // Who may read the file. All but Usual are set from the start, whatever the
    // umask and the earlier file's were.
    enum class Readers {
        Usual,        // made with the usual permissions (the umask's); an earlier file's kept
        OwnerOnly,    // the operator's alone (0600)
        FolderGroup,  // the operator's, readable by the group of its folder too (0640, that group)
        Everyone,     // readable by every user, written by the operator alone (0644)
    };

    explicit OutputFile(QString target, Start start = Start::Empty, Readers readers = Readers::Usual);
    // Throws what the constructor throws for a target it may not replace (a
    // symbolic link, a folder, another user's file, a file the operator may not
    // change, another user's link on the folder's path), for a writer that reads
    // an existing target before it makes the output file.
    static void checkTarget(const QString& target);
    ~OutputFile();  // not committed: the temporary file goes
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const QString& target() const { return m_target; }
    const QString& temporaryName() const { return m_temporary; }

    // The temporary file, open for writing at its end.
    QFile& device() { return m_file; }
    void write(QByteArrayView bytes);
    // Closes the device (checking that what was buffered reached the disk) for a
    // writer that opens the temporary file by its name.
    void closeDevice();

    // Puts the whole file in place, synced to the disk with its folder. A file
    // written through its name must be closed by then; a -wal or -shm beside it
    // means it is not, and it is refused.
    void commit();
    bool committed() const { return m_committed; }

    // Throws the operator's text for `systemReason`; the temporary file goes.
    [[noreturn]] void fail(const QString& systemReason);

private:
    void discard();

    QString m_target;
    QString m_name;  // the target's name in its folder
    Readers m_readers = Readers::Usual;
    HeldDescriptor m_folder;  // the target's folder, opened for the calls relative to it
    QString m_temporary;      // the temporary file's path, empty once it is gone
    QString m_temporaryName;  // and its name in the folder
    QFile m_file;
    bool m_committed = false;
};

}  // namespace folium::platform
