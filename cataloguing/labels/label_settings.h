#pragma once
// The label-sheet settings as the settings dialog ("标签设置") checks, loads and
// saves them (table bqcs, one row).
//
//   SettingsBoxes texts;                      the twelve boxes as typed, in the order
//                                             of the row's columns zzkd .. rt
//   checkLabelSettings(texts)   -> nullopt, or the first refusal: the box and its
//                                  message, in the dialog's order (paper length before
//                                  width ...), then the column count (1 to 12 after
//                                  rounding), then a number too large for the settings
//   roundedSetting("10.5")      -> 10, "11.5" -> 12 (a half to the even neighbour);
//                                  nullopt for no number or beyond 16 bits
//   loadLabelSettings(db)       -> the stored row for the dialog, nullopt when bqcs is empty
//   saveLabelSettings(db, asRead, texts, portrait, params)
//                                  writes the row (the numbers as typed, the font and
//                                  alignments of params) over the row as loaded
//                                  (asRead; nullopt: the table was read empty and the
//                                  row is inserted), and gives params the orientation
//                                  and the rounded numbers; checked texts only. Throws
//                                  DbError, RowChangedError when another workstation
//                                  saved the settings after they were loaded.

#include "cataloguing/routines/label_params.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::labels {

// The twelve number boxes, in the order of bqcs's columns zzkd .. rt.
enum class SettingsBox { Wd, Lg, Hs, Ls, Hj, Jj, Plg, Pwd, Db, Bt, Lf, Rt };
inline constexpr int kSettingsBoxes = 12;
using SettingsBoxes = std::array<QString, kSettingsBoxes>;

inline constexpr const char* kColumnCountRefused = "请输入正确的列数，范围在1-12之间。";
inline constexpr const char* kLandscapeReminder = "若使用横向打印，需要将打印机打印方式改为横向(在打印机设置中修改)！";

struct SettingsRefusal {
    SettingsBox box;
    QString message;
    bool operator==(const SettingsRefusal&) const = default;
};

// Digits with at most one decimal point ("30.5", "12.", ".5"); at least one digit.
bool isTypedNumber(const QString& text);
std::optional<qint16> roundedSetting(const QString& text);

std::optional<SettingsRefusal> checkLabelSettings(const SettingsBoxes& texts);

struct StoredLabelSettings {
    bool portrait = true;
    std::array<std::optional<QString>, kSettingsBoxes> numbers;  // nullopt: Null in the row
    qint16 fa = 0, za = 0, ja = 0;                               // Null read as 0
    QVariantList row;                                            // every column as read
};
// Throws DbError (also for a stored alignment other than 0, 1 or 2).
std::optional<StoredLabelSettings> loadLabelSettings(db::Database& db);

void saveLabelSettings(db::Database& db, const std::optional<StoredLabelSettings>& asRead, const SettingsBoxes& texts,
                       bool portrait, cat::LabelParams& params);

}  // namespace folium::labels
