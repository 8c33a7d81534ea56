#include "cataloguing/simple/simple_save.h"

#include "cataloguing/marc/record_check.h"
#include "cataloguing/marc/record_defaults.h"
#include "common/db/guard/recordset.h"

namespace folium::simple {

bool CheckSimpleRecord(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts) {
    marc::CheckField(table, QStringLiteral("101"), QString(), QStringLiteral("a"), QString(), QStringLiteral("chi"),
                     prompts);
    return marc::CheckMarc(table, now, prompts, QStringView(kSimpleMandatoryRule));
}

SimpleSaveOutcome SaveSimpleRecord(db::Database& db, cat::CatalogueSession& session, FieldTemplate& t,
                                   marc::MarcFieldTable& table, marc::Leader& leader,
                                   const SimpleSaveRequest& request, db::Recordset& copies,
                                   marc::MarcPrompts& prompts, const QDateTime& now) {
    SimpleSaveOutcome out;
    out.requiredRow = FirstEmptyRequired(t);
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
    out.save.notices = notices + out.save.notices;
    if (out.save.stage == catsave::SaveOutcome::Saved) t[kRowControl].value = out.save.record.kzh;
    return out;
}

}  // namespace folium::simple
