/*
 * Reads Access files through mdbtools and offers their user tables as an import source.
 * MdbToolsReader opens the file once in its constructor and fixes the date, short-date and boolean
 * text formats that readTable later parses. While mdbtools opens the file or reads a table,
 * MdbtoolsWords catches its standard-error output and appends it to the refusal message.
 * AccessSource wraps any MdbReader and leaves out system tables, both when listing and when a
 * table is asked for by name.
 */
#include "access_source.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <mdbtools.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace folium::import {

namespace {

bool isSystemName(const QString& name) {
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
}

// mdbtools tells what it finds wrong in a file on standard error. While it reads,
// that goes into a file of our own, and its words into the refusal message instead
// of onto the terminal.
class MdbtoolsWords {
public:
    // stderr is flushed first, so text already buffered reaches the terminal rather than the file.
    // If no temporary file can be made, nothing is redirected and said returns empty.
    MdbtoolsWords() {
        std::fflush(stderr);
        m_file = std::tmpfile();
        if (!m_file) return;
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved < 0 || ::dup2(::fileno(m_file), STDERR_FILENO) < 0) restore();
    }
    ~MdbtoolsWords() {
        restore();
        if (m_file) std::fclose(m_file);
    }
    MdbtoolsWords(const MdbtoolsWords&) = delete;
    MdbtoolsWords& operator=(const MdbtoolsWords&) = delete;

    // What mdbtools said, as "（…）" to follow a message, or "".
    QString said() {
        // Redirection ends before reading, so anything written later goes back to the terminal. At
        // most 4096 bytes are read, runs of whitespace collapse to single spaces and the text is
        // cut to 400 characters; a two-line warning becomes one line in full-width brackets.
        restore();
        if (!m_file) return {};
        std::rewind(m_file);
        QByteArray text(4096, '\0');
        text.truncate(qsizetype(std::fread(text.data(), 1, size_t(text.size()), m_file)));
        const QString words = QString::fromLocal8Bit(text).simplified();
        return words.isEmpty() ? QString() : QStringLiteral("（%1）").arg(words.left(400));
    }

private:
    // Does nothing once m_saved is -1, so both said and the destructor can call it.
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

}  // namespace

struct MdbToolsReader::Handle {
    MdbHandle* mdb = nullptr;
};

MdbToolsReader::MdbToolsReader(const QString& path, const Credentials&)
    : m_handle(std::make_unique<Handle>()), m_path(path) {
    // A missing file is refused by name before mdbtools is asked.
    if (!QFile::exists(path))
        throw ImportError(QStringLiteral("文件[%1]不存在！").arg(path));
    // Text of the older (Jet 3) files is in the workstation's code page, GBK here.
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP936");
    // The charset is set only when the variable is unset or empty, so a value already in the
    // environment wins. The path is passed in the platform's file-name encoding.
    const QByteArray native = QFile::encodeName(path);
    // Catches what mdbtools says from here until the constructor ends, covering both a failed open
    // and a failed catalogue read.
    MdbtoolsWords words;
    m_handle->mdb = mdb_open(native.constData(), MDB_NOFLAGS);
    if (!m_handle->mdb)
        throw ImportError(QStringLiteral("文件[%1]不是有效的MS Access数据文件！").arg(path) + words.said());
    // readTable depends on these: dates are parsed as yyyy-MM-dd HH:mm:ss and booleans compared
    // with 1.
    mdb_set_date_fmt(m_handle->mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(m_handle->mdb, "%Y-%m-%d");
    mdb_set_boolean_fmt_numbers(m_handle->mdb);
    if (!mdb_read_catalog(m_handle->mdb, MDB_TABLE))
        throw ImportError(QStringLiteral("文件[%1]不是有效的MS Access数据文件！").arg(path) + words.said());
}

MdbToolsReader::~MdbToolsReader() {
    if (m_handle->mdb)
        mdb_close(m_handle->mdb);
}

QList<MdbTableEntry> MdbToolsReader::catalogue() {
    QList<MdbTableEntry> list;
    // Only table entries are kept. A table counts as system when mdbtools flags it or when its
    // name starts with MSys in any letter case.
    for (unsigned int i = 0; i < m_handle->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_handle->mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        list << MdbTableEntry{name, mdb_is_system_table(entry) != 0 || isSystemName(name)};
    }
    return list;
}

SourceTable MdbToolsReader::readTable(const QString& name) {
    MdbCatalogEntry* found = nullptr;
    // Matches the exact name in catalogue order, and the first match is used.
    for (unsigned int i = 0; i < m_handle->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_handle->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name) == name) {
            found = entry;
            break;
        }
    }
    if (!found)
        throw ImportError(QStringLiteral("源表[%1]不存在！").arg(name));
    MdbtoolsWords words;
    MdbTableDef* table = mdb_read_table(found);
    if (!table)
        throw ImportError(QStringLiteral("源表[%1]无法读取！").arg(name) + words.said());
    // Frees the table definition however the function is left, whether by return or by exception.
    struct Release {
        MdbTableDef* t;
        ~Release() { mdb_free_tabledef(t); }
    } release{table};
    mdb_read_columns(table);
    mdb_rewind_table(table);

    SourceTable t;
    t.name = name;
    const int columns = int(table->num_cols);
    const size_t bindSize = m_handle->mdb->bind_size;
    // One buffer per column, one byte longer than the bind size. Columns bind 1-based, so column c
    // is bound as c + 1.
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(bindSize + 1));
    std::vector<int> lengths(columns, 0);
    std::vector<int> types(columns, 0);
    for (int c = 0; c < columns; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        t.fields << QString::fromUtf8(col->name);
        types[c] = col->col_type;
        mdb_bind_column(table, c + 1, buffers[c].data(), &lengths[c]);
    }
    while (mdb_fetch_row(table)) {
        QVariantList values;
        for (int c = 0; c < columns; ++c) {
            // A length of zero is taken as Null, so an empty text cell also becomes Null. Boolean
            // columns are the exception: an empty buffer reads as false.
            if (lengths[c] <= 0 && types[c] != MDB_BOOL) {
                values << QVariant();
                continue;
            }
            const QString text = QString::fromUtf8(buffers[c].data(), lengths[c]);
            switch (types[c]) {
            case MDB_BOOL:
                values << QVariant(text == QLatin1String("1"));
                break;
            case MDB_BYTE:
            case MDB_INT:
            case MDB_LONGINT:
                values << QVariant(text.toLongLong());
                break;
            case MDB_FLOAT:
            case MDB_DOUBLE:
                values << QVariant(text.toDouble());
                break;
            case MDB_DATETIME:
                // A value that does not fit this format becomes an invalid QDateTime.
                values << QVariant(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                break;
            case MDB_OLE:
            case MDB_BINARY:
                values << QVariant(QByteArray(buffers[c].data(), lengths[c]));
                break;
            default:  // text, memo, money and numeric (kept as exact text), replication ids
                values << QVariant(text);
                break;
            }
        }
        t.rows << values;
    }
    return t;
}

AccessSource::AccessSource(std::unique_ptr<MdbReader> reader) : m_reader(std::move(reader)) {}

QStringList AccessSource::tables() {
    QStringList names;
    for (const MdbTableEntry& e : m_reader->catalogue())
        if (!e.system)
            names << e.name;
    return names;
}

SourceTable AccessSource::read(const QString& table) {
    // The name must be a user table, so a system table cannot be read by naming it.
    if (!tables().contains(table))
        throw ImportError(QStringLiteral("源表[%1]不存在！").arg(table));
    return m_reader->readTable(table);
}

}  // namespace folium::import
