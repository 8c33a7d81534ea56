#pragma once
// Label-sheet parameters (the one row of table bqcs).
//
//   LabelParams                      the nineteen values of a spine-label sheet
//   LabelParams::defaults()          A4 (210 x 297 mm), 8 rows x 3 columns, 宋体 bold 12, all left
//   GetBqcs(db, params)              loads bqcs into params; a Null column keeps
//                                    the member's previous value (the numbers) or
//                                    gives its default (font, bold, size,
//                                    alignments); no row: all defaults.
//                                    Returns a notice "GetBqcs Error:" + reason on failure.

#include "common/notice/notice.h"

#include <QString>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::cat {

enum class LabelAlign : qint16 { Left = 0, Right = 1, Centre = 2 };

struct LabelParams {
    bool dyfx = false;  // portrait printing
    qint16 zzkd = 0;    // paper width, mm
    qint16 zzcd = 0;    // paper length, mm
    qint16 hs = 0;      // rows of labels
    qint16 ls = 0;      // columns of labels
    qint16 hj = 0;      // spacing captioned 行距, mm
    qint16 jj = 0;      // spacing captioned 列距, mm
    qint16 dycd = 0;    // print-area length, mm
    qint16 dygd = 0;    // print-area height, mm
    qint16 tp = 0;      // top margin, mm
    qint16 bt = 0;      // bottom margin, mm
    qint16 lf = 0;      // left margin, mm
    qint16 rt = 0;      // right margin, mm
    QString frnt;       // font name
    bool ftbd = false;  // bold
    qint16 ftsz = 0;    // font size, points
    qint16 fa = 0;      // alignment of the class number (LabelAlign)
    qint16 za = 0;      // alignment of the sequence number
    qint16 ja = 0;      // alignment of the volume number

    static LabelParams defaults();
    bool operator==(const LabelParams&) const = default;
};

inline constexpr const char* kDefaultLabelFont = "宋体";

// Loads the label sheet. Never throws.
std::optional<Notice> GetBqcs(db::Database& db, LabelParams& params);

}  // namespace folium::cat
