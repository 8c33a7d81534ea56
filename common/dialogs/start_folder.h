// Where a file dialog opens.
//
// A dialog opens in the last folder used for the same kind of file (the
// filter's first patterns: "*.bak", "*.iso *.txt"; folders are a kind of their
// own), remembered per user for all programs; the first time, or when that
// folder is gone, in the user's documents folder (his home when there is none).
// A start the caller gives with its folder is kept; a bare proposed name is put
// in the folder above.
//
//   FolderMemory memory;                              // the user's file
//   const QString kind = FolderMemory::kindOf(filter);
//   dialog.setDirectory / selectFile(memory.startPath(kind, request.fileName));
//   memory.remember(kind, chosenPath);                // its folder, for next time
#pragma once

#include <QString>

namespace folium::ui {

class FolderMemory {
public:
    // The user's own file (folders.conf in his folium configuration folder), or `file`.
    explicit FolderMemory(QString file = {});

    static QString kindOf(const QString& filter);
    // For a dialog that chooses a folder.
    static QString folderKind();

    // The folder (and, for a proposed name, the file) the dialog opens at.
    QString startPath(const QString& kind, const QString& requested) const;
    // Remembers the folder of `chosen` (a file, or a folder for the folder kind).
    // The file is replaced whole and only at its name; one that cannot be (a
    // symbolic link or another user's file there) is left as it is.
    void remember(const QString& kind, const QString& chosen) const;

    // The user's documents folder, or his home when it does not exist.
    static QString documentsFolder();

private:
    QString m_file;
};

}  // namespace folium::ui
