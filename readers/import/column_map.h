#pragma once
// The column map of the import wizard: for each target column it fills, the
// caption shown, the column, the default and the source field that feeds it.
//
//   ColumnMap map = InitColumnMap(ImportTarget::Reader, today, operatorName);
//   pairByPosition(map, fields.size());             // field i feeds row i (i < 12)
//   sourceForText("〈忽略〉", fields) -> -1;  sourceForText("姓名", fields) -> its index
//   sourceForText("no such", fields) -> nullopt     // a name that matches no field

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::import {

enum class ImportTarget { Reader, Tsm };

// "Reader" / "Tsm", and the table each fills ("reader" / "tsm").
QString targetName(ImportTarget target);
QString targetTable(ImportTarget target);
std::optional<ImportTarget> targetFromName(const QString& name);

// The default of the columns that must have a value. It is shown in the map
// but never stored: a row that ends up without a value there is skipped.
inline const QString kRequiredMarker = QStringLiteral("<此列不能为空>");
// The source chooser's first entry: the row takes its default.
inline const QString kIgnoreSource = QStringLiteral("〈忽略〉");

inline constexpr int kNoSource = -1;  // ignored or not assigned: the default is used

struct ColumnMapRow {
    QString caption;       // as shown
    QString column;        // the target table's column, as written ("ISBN", "Kzh")
    QString defaultValue;  // text stored when there is no source field or its value is Null
    int source = kNoSource;  // 0-based index of the source field
    bool required = false;   // the row's value may not be missing
};

using ColumnMap = QList<ColumnMapRow>;

inline constexpr int kMapRows = 12;
// Map rows whose default is fixed (the first two).
inline constexpr int kFixedDefaultRows = 2;

// The twelve rows of the target with their defaults for `today`; every source empty.
ColumnMap InitColumnMap(ImportTarget target, const QDate& today, const QString& operatorName);

// Field i feeds map row i, for the fields below the number of rows.
void pairByPosition(ColumnMap& map, int fieldCount);

// The chooser's entries: kIgnoreSource, then the field names (entry k + 1 is field k).
QStringList sourceChoices(const QStringList& fields);

// The source named by a chooser's text (trimmed): kNoSource for kIgnoreSource,
// k for field k; nullopt when the text names no field.
std::optional<int> sourceForText(const QString& text, const QStringList& fields);

// "源表中没有字段[x]，请从列表中选择！"
QString unknownSourceMessage(const QString& text);

}  // namespace folium::import
