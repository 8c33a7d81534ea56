#pragma once
// The simple cataloguing editor's fixed list of values: 24 rows (row 0, the
// control number, is never shown), what fills them from a catalogue or pool
// row, the values of a new record, the catalogue columns they give and the
// MARC rows they become.
//
//   FieldTemplate t = MakeTemplate();       captions, tags, codes; values empty
//   GetMrc(db, t)                           value lists of the rows naming a para list
//   FillFromHit(t, hit)                     values from a row of sm or tsm (by column name)
//   InitNewValues(t, "王编目", today)        the defaults of a new record
//   TemplateColumns(t, today)               the sm columns the values give
//   TemplateToMarc(t, table, loaded)        the values into the record's rows
//   SimpleSaveTarget(fromCatalogue, state, hitKzh)   which row a save writes

#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/marc/field_table.h"
#include "common/notice/notice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::simple {

struct TemplateRow {
    QString tag, code, caption;
    QString required;    // "1" required, "0" optional
    QString indicators;  // two characters, or empty
    QString paraColumn;  // the para list the row offers, or empty
    QString list;        // its items, each followed by "&"; empty: free text
    QString value;

    bool isRequired() const { return required == QLatin1String("1"); }
    bool hasList() const { return !list.isEmpty(); }
    bool numericTag() const;
};

// Rows the editor's rules name.
enum TemplateIndex : int {
    kRowControl = 0,
    kRowTitle = 1,
    kRowAuthor = 2,
    kRowIsbn = 3,
    kRowPrice = 4,
    kRowSeries = 10,
    kRowSeriesAuthor = 11,
    kRowClass = 17,
    kRowSequence = 18,
    kRowAuthorNo = 19,
    kRowSubject = 21,
    kRowOperator = 22,
    kRowDate = 23,
};
inline constexpr int kTemplateRows = 24;
inline constexpr int kLastTemplateRow = 23;

using FieldTemplate = std::array<TemplateRow, kTemplateRows>;

FieldTemplate MakeTemplate();

// Reads the value lists of the rows that name a para list, in database order
// ("a&b&"; a list without usable values leaves the row free text). A failing
// read gives "GetMrc: " + the reason and stops there.
std::optional<Notice> GetMrc(db::Database& db, FieldTemplate& t);

// The template row a search key carries its text into on 新书 (-1 for none).
int SearchKeyRow(const QString& key);

// Values from a row of sm or tsm; `hit` holds its columns by lower-case name.
// Null gives an empty value, kzh "0"; the price (whole cents) shows as an
// amount, dates as yyyy-MM-dd.
void FillFromHit(FieldTemplate& t, const QVariantMap& hit);

// The defaults of a new record; other values emptied.
void InitNewValues(FieldTemplate& t, const QString& operatorName, const QDate& today);

// The sm columns the values give (all but kzh, zch, marc and bkcnt). A price
// that is no amount stores 0 and adds its notice; a cataloguing date that is
// no date stores today.
QVariantMap TemplateColumns(const FieldTemplate& t, const QDate& today, QList<Notice>* notices = nullptr);

// The values into the record's rows. With a loaded record the first row of the
// same tag and code takes the value, later ones keep theirs (values without a
// row are not added);
// without one the table is rebuilt from the rows with a value and a numeric
// tag, in the template's order.
void TemplateToMarc(const FieldTemplate& t, marc::MarcFieldTable& table, bool recordLoaded);

// Which row a save writes: a pool hit (or no hit) a new record with a new
// sequence number; a catalogue hit by the state ("xs", "tl" new with a new
// number; "dj" new, the number kept; "fb", "xg" the hit's row, kept); any
// other state on a catalogue hit is not known.
catsave::SaveTarget SimpleSaveTarget(bool fromCatalogue, const QString& state, const QString& hitKzh);

// The first required row (1 to 23) whose value is blank, or -1.
int FirstEmptyRequired(const FieldTemplate& t);
// "[" + caption + "]不能为空！"
QString RequiredMessage(const TemplateRow& row);

}  // namespace folium::simple
