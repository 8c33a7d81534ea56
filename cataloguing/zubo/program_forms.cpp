#include "program_forms.h"

#include "cataloguing/zubo/bm_cs.h"
#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_smpedit.h"
#include "cataloguing/zubo/label_forms.h"
#include "cataloguing/zubo/stats_forms.h"
#include "cataloguing/zubo/holdings_forms.h"
#include "cataloguing/zubo/frm_tsm.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "cataloguing/forms/frm_mrchead.h"
#include "cataloguing/forms/frm_recflg.h"
#include "readers/forms/import_wizard.h"
#include "cataloguing/forms/mrcedit_dialogs.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "common/db/guard/procedures.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/isbn/isbn.h"
#include "common/widgets/list_reading.h"

namespace folium::zubo {

namespace {

// The MARC editor's small dialogs; the class browser reads through the
// program's connection and hands the number back in the session.
void installEditorDialogs(cat::CatalogueSession& session, db::Database& db) {
    catforms::MarcEditorDialogs& d = catforms::marcEditorDialogs();
    d.indicators = [](QWidget* parent, const QString& caption, const QString& indicators) -> std::optional<QString> {
        catforms::frm_recflg dialog(caption, indicators, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.value();
    };
    d.viewRecord = [](QWidget* parent, const QString& text) {
        catforms::frm_view view(text, parent);
        view.exec();
    };
    d.leader = [](QWidget* parent, marc::Leader& leader) {
        catforms::frm_MrcHead dialog(leader, parent);
        dialog.exec();
    };
    d.classPicker = [&session, &db](QWidget* parent, const QString& classNo) -> std::optional<QString> {
        session.classNo = classNo;
        catforms::frm_fzfl browser(session, db, parent);
        ui::execRead(browser);
        return session.classNo;
    };
}

}  // namespace

// Each form that joins the program adds one line here, for instance
//   registerForm("frm_bmdy", [](FormContext& c) { return new frm_bmdy(c.session, c.db, c.parent); });
// Until then its menu entries and toolbar keys stay disabled.
void registerProgramForms() {
    // The database routines the forms call.
    isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());

    registerLabelForms();
    registerStatsForms();
    registerHoldingsForms();
    registerForm("bm_cs", [](FormContext& c) { return new bm_cs(c.session, c.db, c.parent); });
    registerForm("frm_fzfl", [](FormContext& c) { return new catforms::frm_fzfl(c.session, c.db, c.parent); });
    // The data-import wizard's first step, importing into the copy-cataloguing pool.
    registerForm("Frm_import", [](FormContext& c) {
        return import_forms::createCatalogueImport(c.db, c.session.operatorName, c.parent);
    });
    registerForm("Frm_Tsm", [](FormContext& c) { return new Frm_Tsm(c.db, c.session.operatorName, c.parent); });
    registerForm("frm_MrcEdit", [](FormContext& c) {
        installEditorDialogs(c.session, c.db);
        return new catforms::frm_MrcEdit(c.session, c.db, c.parent);
    });
    registerForm("frm_SmpEdit", [](FormContext& c) {
        installEditorDialogs(c.session, c.db);
        auto* form = new frm_SmpEdit(c.session, c.db, c.parent);
        form->openParameters = [session = &c.session, db = &c.db, form] {
            bm_cs parameters(*session, *db, form);
            ui::execRead(parameters);
        };
        return form;
    });
}

}  // namespace folium::zubo
