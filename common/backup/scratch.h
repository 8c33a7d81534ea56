#pragma once
// The scratch files and folders of a backup or restore, named so that the next run
// can tell what an interrupted one (killed, the machine switched off) left behind.
//
//   beside the database or backup file:  .folium-<machine>-<pid>-XXXXXX  (a whole
//                                         database copy or dump; its -journal,
//                                         -wal and -shm)
//   in the temporary folder:             folium-pg-<machine>-<pid>-XXXXXX  (the
//                                         password file of one pg_dump or
//                                         pg_restore call, an archive)
//
// removeLeftovers() removes only these names, only this user's, only those of this
// machine whose process has ended (platform::writerGone): a backup running at the
// same time, another workstation's run in a shared folder and any other file are
// left alone. Copies
// named .folium-XXXXXX by earlier versions go once they are an hour old.

#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>
#include <memory>

namespace folium::backup {

// A new empty file beside `file` (in the same folder), removed again with its
// -journal, -wal and -shm when the object goes.
class ScratchFile {
public:
    static std::unique_ptr<ScratchFile> beside(const QString& file, QString* error);
    ~ScratchFile();
    QString fileName() const { return m_file.fileName(); }

private:
    explicit ScratchFile(const QString& pattern) : m_file(pattern) {}
    QTemporaryFile m_file;
};

// Tests: `made` is told the name of every scratch file as soon as it stands beside
// its database or backup file (the moment a test changes what stands around it);
// nobody is told by default, nor after an empty function.
void whenScratchMade(std::function<void(const QString& name)> made);

// A new folder in the temporary folder, readable by this user alone, removed with
// its content when the object goes.
std::unique_ptr<QTemporaryDir> privateWorkDir(QString* error);

// Removes what ended runs left in `folder` (beside a database or backup file).
void removeLeftovers(const QString& folder);
// Removes what ended runs left in the temporary folder.
void removeTempLeftovers();

}  // namespace folium::backup
