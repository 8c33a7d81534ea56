#pragma once
// A record another workstation changed since the window read it, read anew: what
// the operator changed meanwhile is kept where the other workstation left it as
// read, and named where both changed it (the stored value shown then).
//
//   ValueMerge m = MergeValue(asRead, stored, edited);   one value, three ways
//   RecordAnew a = ReadMarcRecordAnew(asRead, now, table, leader, defs, prompts);
//   show(info(RecordChangedMessage(title, a.collisions)));  table = a.table; leader = a.leader
//
// A value the operator left as read takes what is stored now; one the other
// workstation left as read keeps the operator's; both changed it alike is no
// collision. The record's control number (001) and processing time (005) are
// always the stored ones.

#include "cataloguing/marc/field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"
#include "common/db/guard/recordset.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace folium::catsave {

// A value both the operator and another workstation changed: its name as the
// window shows it and the value stored now (empty when the other removed it).
struct Collision {
    QString name;
    QString stored;
};

enum class ValueMerge { Stored, Edited, Collision };
// Absent values (nullopt) are rows that are not there.
ValueMerge MergeValue(const std::optional<QString>& asRead, const std::optional<QString>& stored,
                      const std::optional<QString>& edited);

// "书目[" + title + "]已被其他工作站修改，现已重新读取。" then, with collisions,
// "下列内容其他工作站也已修改，现显示其保存的值：[name]stored；…。您的其他修改仍保留，请查看后再保存！",
// without, "您的修改仍保留，请查看后再保存！".
QString RecordChangedMessage(const QString& title, const QList<Collision>& collisions);
// "书目[" + title + "]已被其他工作站修改，现已重新读取，但与您的修改合在一起不能保存：" + reason +
// "。现仍显示您的修改，请修改后再保存！"
QString RecordUnwritableMessage(const QString& title, const QString& reason);
// "书目[" + title + "]已被其他工作站删除，不能保存！"
QString RecordRemovedMessage(const QString& title);

// The current row's columns by lower-case name, as the hit list gives a hit.
QVariantMap ColumnsByName(const db::Recordset& rows);

// The edited table merged into the stored one, three ways, row by row. A row is
// the one it was read as (marc::MarcRow::readAt, an index into `asRead`), never
// its place among rows of its tag; the stored rows are paired with those as read
// by their content, a field the other workstation moved with the field as read
// (with `storedReordered`, also by tag and code wherever they stand; see
// row_pairing.h), so that a change of the operator's follows it. A row's data is merged as
// MergeValue merges a value. Every change of the operator's that the other
// workstation left as read is kept (a removal, a change, an addition behind the
// row he added it after, or before the first row he kept of its field); where
// both changed one row, the stored row stands and is named "[tag$code]" with its
// data (empty when the other removed it). An addition both made alike is kept once.
// A field is a unit: a stored field and the operator's field that hold one row
// are one field in the result, whatever rows either side inserted at its start
// (its first row marked, the others not), and its indicators are merged once,
// as a value; both changed them otherwise: the stored ones stand, named
// "[tag指示符]" with them. A field comes back whole or not at all: one the
// operator removed stands whole where a row of it stands still (one the other
// changed or added), named. The steps: merge_sides.h.
// The rows given back carry the identity of the stored row they stand for (-1
// for the operator's additions), so that the next merge reads them against it.
struct MarcMerge {
    marc::MarcFieldTable table;
    QList<Collision> collisions;
};
MarcMerge MergeMarcTable(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& asRead,
                         const marc::MarcFieldTable& stored, bool storedReordered = false);

// The rows a catalogue row gives the MARC editor: its record text read (with the
// field definitions), or, for a row without one, `shape`'s rows filled from its
// columns as the editor shows such a hit.
marc::MarcFieldTable TableOfRow(const QVariantMap& row, const marc::MarcFieldTable& shape, marc::Leader& leader,
                                const marc::FieldDefinitions& defs, marc::MarcPrompts& prompts);

// The MARC editor's record read anew: `now` and `asRead` are the catalogue row as
// stored now and as the window read it; `edited` and `leader` the window's table
// and leader (the leader of a row without record text stays the window's). A row
// without record text is the window's rows filled from its columns, each of the
// operator's rows read as the one in its place. A merged record the record
// writer refuses (a field over its length, ...) is told before the operator is
// asked to save it: `writable` false, the message RecordUnwritableMessage with
// the writer's reason, and the window keeps his own table and the record as read.
struct RecordAnew {
    marc::MarcFieldTable table;
    marc::Leader leader;
    QList<Collision> collisions;
    QString message;  // RecordChangedMessage with the title as read
    bool writable = true;
};
RecordAnew ReadMarcRecordAnew(const QVariantMap& asRead, const QVariantMap& now, const marc::MarcFieldTable& edited,
                              const marc::Leader& leader, const marc::FieldDefinitions& defs,
                              marc::MarcPrompts& prompts);

}  // namespace folium::catsave
