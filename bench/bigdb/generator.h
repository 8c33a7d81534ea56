#pragma once
// A library of realistic size, made through the suite's own schema: titles with
// their MARC records, copies, readers of four types in fifty units, current
// loans (some overdue), ten years of loan history, fines, reservations,
// operators and a year of the operation log.
//
//   Size size = sizeNamed("small");                 // small | medium | big
//   generateLibrary(db, size, QDate::currentDate()); // into a database made by createDatabase()
//   QStringList problems = checkConsistency(db);     // empty when the rows agree
//
// Rows go in through statements prepared once, many rows a statement, in large
// transactions. The numbers are derived from the row's position, so two runs
// of one size give the same library (apart from the dates, taken from `today`).

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::bigdb {

struct Size {
    QString name;
    int titles = 0;
    int copies = 0;
    int readers = 0;
    int loans = 0;         // current loans (lt)
    int history = 0;       // loan history rows (ltjl)
    int fines = 0;         // fk rows
    int reservations = 0;  // tsyj rows
    int operators = 0;     // user rows
    int logRows = 0;       // log rows over the last year
};

// "small" (seconds, for the tests), "medium" (a tenth of big), "big" (the
// million-title library); nullopt for any other name.
std::optional<Size> sizeNamed(const QString& name);
// The size FOLIUM_BIGDB_SIZE names; big when it names none.
Size sizeFromEnvironment();

inline constexpr int kUnits = 50;
inline const QStringList kReaderTypes = {QStringLiteral("普通读者"), QStringLiteral("本科生"),
                                         QStringLiteral("研究生"), QStringLiteral("教师")};

// The barcode of copy n (1-based) and the card number of reader n, as stored.
QString barcodeOf(int n);
QString cardOf(int n);
// The copies on loan are every (copies / loans)-th copy; this is the stride.
int loanStride(const Size& size);

// Fills the catalogue, copies, readers and circulation tables of a database
// created by createDatabase(); `progress` (may be null) hears each table's name.
void generateLibrary(db::Database& db, const Size& size, const QDate& today,
                     void (*progress)(const QString& table, int rows) = nullptr);

// The rows the circulation program relies on, checked: every loan's copy exists
// and is 借出, every 借出 copy has exactly one loan row, every loan's and history
// row's reader exists, amounts are whole cents and not negative, nothing owed
// beyond what was charged. One sentence per problem found.
QStringList checkConsistency(db::Database& db);

}  // namespace folium::bigdb
