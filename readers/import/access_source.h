#pragma once
// Access databases (.mdb). The file's catalogue lists system tables beside the
// user's: only user tables are offered, since the system tables hold the
// database's own bookkeeping, not data to import.
//
// The reading itself sits behind MdbReader, so that the selection of tables and
// the reading through the source interface can be tried with a stand-in; the
// real reader is MdbToolsReader (mdbtools).

#include "import_source.h"

#include <memory>

namespace folium::import {

struct MdbTableEntry {
    QString name;
    bool system = false;  // a system table (MSys…): the database's own bookkeeping
};

class MdbReader {
public:
    virtual ~MdbReader() = default;
    virtual QList<MdbTableEntry> catalogue() = 0;      // every table, in the file's order
    virtual SourceTable readTable(const QString& name) = 0;
};

// Through mdbtools. The file is opened read-only. mdbtools needs neither the
// user name nor the database password to read the pages, so the values typed
// are not needed; they are never made part of any text.
class MdbToolsReader final : public MdbReader {
public:
    MdbToolsReader(const QString& path, const Credentials& credentials);
    ~MdbToolsReader() override;
    MdbToolsReader(const MdbToolsReader&) = delete;
    MdbToolsReader& operator=(const MdbToolsReader&) = delete;

    QList<MdbTableEntry> catalogue() override;
    SourceTable readTable(const QString& name) override;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_path;
};

class AccessSource final : public ImportSource {
public:
    explicit AccessSource(std::unique_ptr<MdbReader> reader);

    QStringList tables() override;       // user tables only
    SourceTable read(const QString& table) override;

private:
    std::unique_ptr<MdbReader> m_reader;
};

}  // namespace folium::import
