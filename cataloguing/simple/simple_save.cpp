/*
 * Runs the simple editor's save: require values, write the template into the MARC table, check the
 * record, then pass the columns to catsave::SaveCatalogue. If the save reports that the stored
 * record changed since it was read, MergeTemplate folds the stored values into the template three
 * ways and reports the fields both sides changed. The template, table and session are modified in
 * place. After a successful save row 0 holds the new kzh, and after a change the template holds
 * the merged values.
 */
#include "cataloguing/simple/simple_save.h"

#include "cataloguing/marc/record_check.h"
#include "cataloguing/marc/record_defaults.h"
#include "common/db/guard/recordset.h"

namespace folium::simple {

bool CheckSimpleRecord(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts) {
    // Field 101 subfield a is checked with "chi" as its value before the general check runs
    // against the simple editor's mandatory rule.
    marc::CheckField(table, QStringLiteral("101"), QString(), QStringLiteral("a"), QString(), QStringLiteral("chi"),
                     prompts);
    // True means the check stopped the save; SaveSimpleRecord returns early on it.
    return marc::CheckMarc(table, now, prompts, QStringView(kSimpleMandatoryRule));
}

QList<catsave::Collision> MergeTemplate(FieldTemplate& t, const QVariantMap& asRead, const QVariantMap& now) {
    // Both copies start from t, so captions and tags are kept; FillFromHit then replaces only
    // their values.
    FieldTemplate read = t, stored = t;
    FillFromHit(read, asRead);
    FillFromHit(stored, now);
    QList<catsave::Collision> collisions;
    for (int i = 1; i < kTemplateRows; ++i) {
        // Each row compares the value as read, as stored now, and as edited. Edited keeps the
        // user's value, and Stored takes the database's value. Collision records the caption
        // without its '*' marker along with the stored value, then also takes the stored value.
        switch (catsave::MergeValue(read[i].value, stored[i].value, t[i].value)) {
        case catsave::ValueMerge::Edited:
            break;
        case catsave::ValueMerge::Collision:
            collisions.append({QString(t[i].caption).remove(QLatin1Char('*')), stored[i].value});
            [[fallthrough]];
        case catsave::ValueMerge::Stored:
            t[i].value = stored[i].value;
            break;
        }
    }
    // The control number always comes from the stored row, never from the user's copy.
    t[kRowControl].value = stored[kRowControl].value;
    return collisions;
}

SimpleSaveOutcome SaveSimpleRecord(db::Database& db, cat::CatalogueSession& session, FieldTemplate& t,
                                   marc::MarcFieldTable& table, marc::Leader& leader,
                                   const SimpleSaveRequest& request, db::Recordset& copies,
                                   marc::MarcPrompts& prompts, const QDateTime& now) {
    SimpleSaveOutcome out;
    out.requiredRow = FirstEmptyRequired(t);
    // The save stops before the MARC table is touched, and requiredRow tells the caller which row
    // to focus.
    if (out.requiredRow >= 0) {
        out.save.notices.append(info(RequiredMessage(t[out.requiredRow])));
        return out;
    }
    TemplateToMarc(t, table, request.recordLoaded);
    if (CheckSimpleRecord(table, now, prompts)) {
        out.checkStopped = true;
        return out;
    }
    catsave::SaveRequest r;
    r.fromCatalogue = request.fromCatalogue;
    r.editState = request.editState;
    r.newBarcodes = request.newBarcodes;
    r.asRead = request.asRead;
    r.target = SimpleSaveTarget(request.fromCatalogue, request.editState, request.hitKzh);
    r.hitZch = t[kRowSequence].value.trimmed();
    QList<Notice> notices;
    r.columns = TemplateColumns(t, now.date(), &notices);
    out.save = catsave::SaveCatalogue(db, session, table, leader, r, copies);
    // Notices from parsing the price come before the save's own notices.
    out.save.notices = notices + out.save.notices;
    if (out.save.stage == catsave::SaveOutcome::Saved) t[kRowControl].value = out.save.record.kzh;
    // Merging needs the current row, so a changed record that can no longer be read gets no
    // collision message here.
    if (out.save.stage == catsave::SaveOutcome::RecordChanged && out.save.recordNow.recordCount() > 0) {
        const QList<catsave::Collision> collisions =
            MergeTemplate(t, request.asRead, catsave::ColumnsByName(out.save.recordNow));
        out.save.notices.prepend(info(catsave::RecordChangedMessage(
            request.asRead.value(QStringLiteral("sm")).toString().trimmed(), collisions)));
    }
    return out;
}

}  // namespace folium::simple
