#pragma once
// Sources of the data-import wizard: spreadsheets and desktop database files
// read as named tables of rows, one class per kind of file.
//
//   auto src = openSource(SourceKind::Excel, "/data/readers.xls", {user, password});
//   QStringList names = src->tables();          // "Sheet1$", ...
//   SourceTable t = src->read(names.first());   // field names, then rows
//   t.rows[r][f]                                // QVariant; null = no value
//
// Failures (a file that cannot be opened or is not what its kind says, an
// unknown table) throw ImportError with a text to show the operator.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace folium::import {

// The wizard's source types, in the order of its options.
enum class SourceKind { Excel = 0, FoxPro = 1, Access = 2 };

// User name and password typed in the wizard's first step. They travel as
// values to the reader of the file; nothing is ever built from them as text.
struct Credentials {
    QString user;
    QString password;
};

struct SourceTable {
    QString name;
    QStringList fields;        // in the source's order
    QList<QVariantList> rows;  // one value per field; a null QVariant for no value
};

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class ImportSource {
public:
    virtual ~ImportSource() = default;
    // The names of the tables that hold data, in the file's order.
    virtual QStringList tables() = 0;
    // Every row of one table.
    virtual SourceTable read(const QString& table) = 0;
};

}  // namespace folium::import
