#pragma once
// Exchange files on disk: what kind a file is, making and opening one to write
// into, and reading the rows of one.
//
// This program writes exchange files as SQLite databases holding the table Tsm
// (exchange_table.h); a new file is made with the table, so no template has to
// ship with the program. Files of other installations are Access databases with
// the same table: those are read through mdbtools (readers/import), never
// written.
//
//   ExchangeFile out = ExchangeFile::forExport("/data/bm.dat");   // made when missing
//   out.db().execute(...);                                         // the file's table tsm
//   out.commit();                                                  // only now is bm.dat there
//   std::unique_ptr<RowSource> in = openRows("/data/old.dat");    // SQLite or Access
//   int n = in->count();  QVariantList row;  while (in->next(row)) ...
//
// A file brought from elsewhere is read only when it is shaped as ours: its Tsm
// a plain table (no view, no trigger, no computed column), the file no larger
// than kMaxFileBytes, at most kMaxRows rows and no value longer than
// kMaxValueChars. This is checked over the whole file before the first row is
// handed out, so a refused file gives nothing.
//
// Failures throw ExchangeError with a text for the operator (db::DbError for the
// database's own).

#include "common/db/database.h"
#include "common/platform/output_file.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace folium::import {
class MdbReader;
}

namespace folium::exchange {

// Bounds of an exchange file read from elsewhere.
inline constexpr qint64 kMaxFileBytes = qint64(4) << 30;
inline constexpr int kMaxRows = 2'000'000;
inline constexpr int kMaxValueChars = 99'999;  // the longest ISO 2709 record

class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

enum class FileKind {
    Missing,  // no such file
    Empty,    // a file of no bytes: taken as a new file
    SQLite,   // a SQLite database (this program's exchange files)
    Access,   // a Jet or ACE database (.mdb)
    Other,
};
FileKind fileKind(const QString& path);

// An exchange file open for writing: a copy under a temporary name beside it
// (platform::OutputFile), put in place whole by commit(). Without commit() the
// copy goes and an earlier file of that name stays as it was.
class ExchangeFile {
public:
    // Makes the file with its table when it is missing or empty; an existing file
    // must be an exchange file of this program (a SQLite file whose table tsm has
    // the exchange columns and no others of the suite's): anything else is refused,
    // so that no other database is ever written into.
    static ExchangeFile forExport(const QString& path);
    ExchangeFile(ExchangeFile&&) noexcept;
    ~ExchangeFile();

    db::Database& db() { return *m_db; }
    // Closes the file and puts it in place (throws ExchangeError: a full disk is
    // named as such). Statements on db() must be gone by then.
    void commit();

private:
    ExchangeFile(std::unique_ptr<platform::OutputFile> out, std::unique_ptr<db::Database> db);
    std::unique_ptr<platform::OutputFile> m_out;
    std::unique_ptr<db::Database> m_db;
};

// Rows of one table, read one at a time: the 24 transfer columns of each row,
// every value a null QVariant or its text (a price as its amount, "45.00").
// The cataloguing date is not read (the transfer writes its own day).
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int count() = 0;                 // rows in all
    virtual bool next(QVariantList& row) = 0;  // false after the last row
};

// The rows of the database table `table` (sm or tsm) in database order.
std::unique_ptr<RowSource> tableRows(db::Database& db, const QString& table);

// How an Access file is opened (MdbToolsReader; a stand-in in tests).
using AccessOpener = std::function<std::unique_ptr<import::MdbReader>(const QString& path)>;

// The rows of the exchange file's table Tsm: a SQLite file opened read-only,
// any other file through `access` (by default mdbtools), which judges whether it
// is an Access database at all.
std::unique_ptr<RowSource> openRows(const QString& path, const AccessOpener& access = {});

// The rows of the table Tsm read from an Access file (`path` names it in messages).
std::unique_ptr<RowSource> accessRows(import::MdbReader& reader, const QString& path = {});

}  // namespace folium::exchange
