#pragma once
// A record another workstation changed since the window read it, read anew at
// 保存: the operator's table merged three ways with the record stored now
// (record_merge.h), and what the window tells him.
//
//   RecordAnew a = ReadMarcRecordAnew(asRead, now, table, leader, defs, prompts);
//   show(info(a.message));  table = a.table; leader = a.leader

#include "cataloguing/catalog_save/record_merge.h"
#include "cataloguing/marc/field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"
#include "common/db/guard/recordset.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace folium::catsave {

// "书目[" + title + "]已被其他工作站修改，现已重新读取。" then, with collisions,
// "下列内容其他工作站也已修改，其保存的值为：[name]stored；…。您的其他修改仍保留，请查看后再保存！",
// without, "您的修改仍保留，请查看后再保存！".
QString RecordChangedMessage(const QString& title, const QList<Collision>& collisions);
// "书目[" + title + "]已被其他工作站修改，现已重新读取，但与您的修改合在一起不能保存：" + reason +
// "。现仍显示您的修改，请修改后再保存！"
QString RecordUnwritableMessage(const QString& title, const QString& reason);
// "书目[" + title + "]已被其他工作站删除，不能保存！"
QString RecordRemovedMessage(const QString& title);

// The current row's columns by lower-case name, as the hit list gives a hit.
QVariantMap ColumnsByName(const db::Recordset& rows);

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
