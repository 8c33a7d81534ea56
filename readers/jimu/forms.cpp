/*
 * Opens each form of the reader module modally: builds it on the stack from the FormContext's
 * session, database and parent, runs Form_Load where the form has one, and shows it through
 * ui::execRead. The reissue form is shown with plain exec and no Form_Load.
 */
#include "forms.h"

#include "frm_dzlr.h"
#include "frm_jimu.h"
#include "frm_list_editor.h"
#include "common/forms/frm_xgmm.h"
#include "common/widgets/list_reading.h"
#include "jimu_session.h"
#include "print_dialogs.h"

namespace folium::jimu {

void openReaderEditor(const FormContext& c) {
    frmJIMU form(c.session, c.db, c.parent);
    form.Form_Load();
    ui::execRead(form);
}

void openCardDialog(const FormContext& c) {
    frmdzz form(c.session, c.db, c.parent);
    form.Form_Load();
    ui::execRead(form);
}

void openReaderListDialog(const FormContext& c) {
    frmdzqd form(c.session, c.db, c.parent);
    form.Form_Load();
    ui::execRead(form);
}

void openReissueForm(const FormContext& c) {
    frmbz form(c.session, c.db, c.parent);
    form.exec();
}

void openTypeList(const FormContext& c) {
    frmParaList form(ListKind::Types, c.db, c.parent);
    form.Form_Load();
    ui::execRead(form);
}

void openUnitList(const FormContext& c) {
    frmParaList form(ListKind::Units, c.db, c.parent);
    form.Form_Load();
    ui::execRead(form);
}

void openTemplateForm(const FormContext& c) {
    frmDZLR form(c.session, c.db, c.parent);
    form.Form_Load();
    ui::execRead(form);
}

void openPasswordDialog(const FormContext& c) {
    // The password dialog takes only the session's connect string, user id and operator name.
    forms::frm_xgmm dialog(c.session.connectString, c.session.userId, c.session.operatorName, c.parent);
    ui::execRead(dialog);
}

}  // namespace folium::jimu
