#pragma once
// dBase and FoxPro tables (.dbf) read by our own code, with their memo files
// (.dbt for dBase, .fpt for FoxPro). Text is GBK. Every field type such files
// hold is read:
//   C character (trailing blanks dropped)   N F numeric (text kept exact)
//   D date        L logical                  M G P memo, general, picture (memo file)
//   I integer     B double (FoxPro) / binary memo (dBase)
//   Y currency (exact, four places)          T datetime   O double   + autoincrement
//   @ timestamp   V Q varchar / varbinary (FoxPro)
// Deleted records are not returned; FoxPro's Null marks are honoured.
//
// The table is the chosen file itself, named after it without its folder and suffix.

#include "import_source.h"

#include <QByteArray>

#include <functional>

namespace folium::import {

// One .dbf file read whole: the table named `name`, or ImportError with a text
// that says what is wrong with the file. Every value is read from within its
// field and its record; a value that cannot be read as its type is refused
// with its record number and field name.
SourceTable readDbfFile(const QString& path, const QString& name);

// The memo file of a table: where it is (for messages) and what it holds.
struct MemoBytes {
    QString path;
    QByteArray bytes;
};

// The same from bytes already read; `path` names the table in messages, and
// `memoFile` gives its memo file when a memo field needs it (it throws
// ImportError when there is none).
SourceTable readDbfBytes(const QByteArray& bytes, const QString& path, const QString& name,
                         const std::function<MemoBytes()>& memoFile);

class DbfSource final : public ImportSource {
public:
    // Checks that the file exists and is a .dbf table; ImportError otherwise.
    DbfSource(const QString& path, const Credentials& credentials);

    QStringList tables() override;
    SourceTable read(const QString& table) override;

private:
    QString m_path;
    QString m_name;
};

}  // namespace folium::import
