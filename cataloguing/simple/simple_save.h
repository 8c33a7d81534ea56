#pragma once
// 保存 of the simple editor: the required values, the record's rows from the
// template, the record check, then the catalogue row and the copies through
// the MARC editor's save (catalog_save/save_command.h).
//
//   SimpleSaveRequest r{fromCatalogue, state, hitKzh, recordLoaded, chkbk.pairs()};
//   SimpleSaveOutcome o = SaveSimpleRecord(db, session, t, table, leader, r, copies, prompts, now);
//   o.requiredRow >= 0      the value of that row is missing (o.save.notices says which)
//   o.checkStopped          the record check stopped the save (it asked or told itself)
//   otherwise o.save as SaveCatalogue gives it: only Saved writes (the record
//   and its copies together), CopiesRefused names the copies-grid cell to open;
//   RecordChanged with a row now: t holds the values read anew (MergeTemplate) and
//   o.save.notices begin with the record's message.

#include "cataloguing/catalog_save/record_read_anew.h"
#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/marc/marc_prompts.h"
#include "cataloguing/simple/field_template.h"

#include <QDateTime>

namespace folium::simple {

// Mandatory fields of a simple record (no 100: the template has none).
inline constexpr const char16_t* kSimpleMandatoryRule = u"001;101;a;200;af;801;abc";

// The record check: the default rows (with 101$a "chi"), then the mandatory
// fields; true when the save is to stop. A missing 001 or 200 stops with a
// message, as the MARC editor's check does.
bool CheckSimpleRecord(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts);

// The values read anew from the catalogue row as stored now (`now`), another
// workstation having changed it since the window read it (`asRead`): a value the
// operator changed stays his where the other left it as read; where both changed
// it, the stored value stands and is named by its caption (without "*"). Rows 1 to 23.
QList<catsave::Collision> MergeTemplate(FieldTemplate& t, const QVariantMap& asRead, const QVariantMap& now);

struct SimpleSaveRequest {
    bool fromCatalogue = false;
    QString editState;
    QString hitKzh;             // the current hit's kzh ("" without a hit)
    bool recordLoaded = false;  // the hit carried a record text
    QList<QPair<QString, QString>> newBarcodes;
    QVariantMap asRead;  // the hit row as the window read it (catsave::CatalogRecordRequest::asRead)
};

struct SimpleSaveOutcome {
    int requiredRow = -1;
    bool checkStopped = false;
    catsave::SaveOutcome save;
};

SimpleSaveOutcome SaveSimpleRecord(db::Database& db, cat::CatalogueSession& session, FieldTemplate& t,
                                   marc::MarcFieldTable& table, marc::Leader& leader,
                                   const SimpleSaveRequest& request, db::Recordset& copies,
                                   marc::MarcPrompts& prompts, const QDateTime& now);

}  // namespace folium::simple
