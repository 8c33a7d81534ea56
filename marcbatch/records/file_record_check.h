#pragma once
// The MARC file editor's record check: default rows first, then the fields
// and subfields every record must hold, then mandatory rows without data.
//
//   SetFileDefaults(table, now, prompts);       // 001 NewRecordId, 005 stamp, 010$d "0",
//                                               // 801$a "CN", $b "Folium", $c date stamp
//   bool passes = CheckFileRecord(table, prompts);
//
// CheckFileRecord reports "缺少下列必备字段：" + "[100];[200$f]," (tags and
// codes missing, as the rule "001;100;101;200;af;801;abc" names them) and
// fails; only when nothing is missing does it look at the values: every row
// without a mandatory flag is given "1" (kept in the table), and mandatory
// rows with empty data are reported as "下列字段值不能为空：" + "[200$a];".
// A mandatory flag that is neither a number nor true/false fails with
// "CheckMarc Error:" + the reason. Every message is an information box.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

#include <QDateTime>

namespace folium::marcbatch {

// The six default rows: 001 `recordId`, 005 FormatStamp(now), 010$d "0",
// 801$a "CN", $b "Folium", $c FormatStamp(now.date()); an empty row gets the
// value, a filled one keeps it, a missing one is inserted in tag order.
// Indicators not of two characters become `titleIndicators` on 200 and two
// blanks elsewhere; then prompts.tableChanged(). A failure shows
// "Set Default Value Error:" + reason.
void SetDefaultRows(marc::MarcFieldTable& table, const QString& recordId, const QDateTime& now,
                    const QString& titleIndicators, marc::MarcPrompts& prompts);

// The file editor's default rows: 001 NewRecordId(now), every short
// indicator (200's too) two blanks.
void SetFileDefaults(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts);

bool CheckFileRecord(marc::MarcFieldTable& table, marc::MarcPrompts& prompts);

}  // namespace folium::marcbatch
