#pragma once
// Two workstations' random edits of one MARC record, with their known answer:
// the record as read, the version another workstation (B) stored since, and
// the operator's (A) edited table, drawn from a seed and a shape.
//
//   ThreeWay t = DrawThreeWay(seed, RecordShape::Roles);
//   MergeMarcTable(t.edited, t.asReadTable, t.stored)   checked against t.theirs, t.mine, t.b, t.a
//
// Every row and field as read has an identity (its index as read); the rows
// and fields a side adds get new ones, so what each side did is known row by
// row. B changes, inserts, deletes and moves fields and rows of a copy; its
// table is written and read back, as the record reader gives it, so its rows
// carry no identity and the merge finds B's changes by content. A changes,
// deletes and adds rows and fields as the editor does: a row he kept carries
// the index it was read at, one he added -1, the first row of each field the
// start mark. Every text a side adds or changes is unique in the record (a
// serial number), so contents coincide only where meant: the role words of
// 701 $4, and a value both sides changed alike.
//
// B's changes are drawn so that the content tells them apart: a field B
// changes keeps a row of unique text it had, or is the only one B touched
// between two fields it left alone; a field B adds never stands where B
// removed one of its tag; a field B moves passes more fields B left alone than
// there are moves; within a field B changes no row of a code it also adds or
// removes rows of, and moves rows only in a field A leaves alone.

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "cataloguing/marc/field_table.h"

namespace folium::catsave::testing {

enum class RecordShape {
    Mixed,  // 001, 005 and 18 fields: 200 $a $f, 210 $a $c $d, 606 $a ($x), 701 $a $4, 801 $a $b $c
    Roles,  // 20 fields 701 $a <name> $4 <role>, the roles drawn from 2-4 of 著 编 译 校
    Long,   // 1,500 fields 606 $a $x: 3,000 rows
};
QString ShapeName(RecordShape shape);

// The identities of the rows and fields B adds start here, A's at kMineAdded.
inline constexpr int kTheirsAdded = 100000;
inline constexpr int kMineAdded = 200000;

// One subfield on one side.
struct RowVersion {
    int id = -1;
    QString code, data;
    bool operator==(const RowVersion&) const = default;
};
// One field on one side (control fields: empty indicators, rows without code).
struct FieldVersion {
    int id = -1;
    QString tag, indicators;
    std::vector<RowVersion> rows;
    bool operator==(const FieldVersion&) const = default;
};
using RecordVersion = std::vector<FieldVersion>;

// What one side did, by identity, against the record as read. The rows of a
// field deleted or inserted whole are not listed row by row.
struct SideEdits {
    std::set<int> changedRows, deletedRows, insertedRows, movedRows;
    // Fields kept in place whose rows or indicators changed; indicatorFields:
    // those whose indicators changed.
    std::set<int> changedFields, indicatorFields;
    std::set<int> deletedFields, insertedFields, movedFields;
    // Each inserted or moved field's gap: the last field as read this side
    // kept in place before it, -1 at the top.
    std::map<int, int> gapOf;
    // Changed, deleted or moved.
    bool touched(int field) const;
};

struct ThreeWay {
    unsigned seed = 0;
    RecordShape shape = RecordShape::Mixed;
    RecordVersion asRead, theirs, mine;
    SideEdits b, a;
    // The data of the rows without a tag A added (the merge drops them).
    QStringList tagless;
    // No field (but 001 and 005) touched by both, no A insertion right after
    // a field B deleted or moved, nothing A did to 001 or 005, no row A added
    // without a tag: the merge is B's record with A's changes applied.
    bool disjoint = false;
    marc::MarcFieldTable asReadTable, stored, edited;
    // The identity of each stored row.
    std::vector<int> storedIds;
};

ThreeWay DrawThreeWay(unsigned seed, RecordShape shape);

// "701[ 0]$a姓名3$4著": tag, indicators, each row's code and data.
QString FieldText(const FieldVersion& field);
QStringList FieldTexts(const RecordVersion& record);
// The fields the table is stored as (written and read back), as FieldText
// gives them; `error` receives the writer's or reader's complaint.
QStringList WrittenFields(const marc::MarcFieldTable& table, QString* error);
// One row per line: tag, indicators, code, data, readAt, fieldStart.
QString DumpTable(const marc::MarcFieldTable& table);
// What each side did, a line each.
QString DescribeEdits(const ThreeWay& t);

}  // namespace folium::catsave::testing
