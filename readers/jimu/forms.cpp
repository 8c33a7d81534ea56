#include "forms.h"

#include "frm_dzlr.h"
#include "frm_jimu.h"
#include "frm_list_editor.h"
#include "common/forms/frm_xgmm.h"
#include "jimu_session.h"
#include "print_dialogs.h"

namespace folium::jimu {

void openReaderEditor(const FormContext& c) {
    frmJIMU form(c.session, c.db, c.parent);
    form.Form_Load();
    form.exec();
}

void openCardDialog(const FormContext& c) {
    frmdzz form(c.session, c.db, c.parent);
    form.Form_Load();
    form.exec();
}

void openReaderListDialog(const FormContext& c) {
    frmdzqd form(c.session, c.db, c.parent);
    form.Form_Load();
    form.exec();
}

void openReissueForm(const FormContext& c) {
    frmbz form(c.session, c.db, c.parent);
    form.exec();
}

void openTypeList(const FormContext& c) {
    frmParaList form(ListKind::Types, c.db, c.parent);
    form.Form_Load();
    form.exec();
}

void openUnitList(const FormContext& c) {
    frmParaList form(ListKind::Units, c.db, c.parent);
    form.Form_Load();
    form.exec();
}

void openTemplateForm(const FormContext& c) {
    frmDZLR form(c.session, c.db, c.parent);
    form.Form_Load();
    form.exec();
}

void openPasswordDialog(const FormContext& c) {
    forms::frm_xgmm dialog(c.session.connectString, c.session.userId, c.session.operatorName, c.parent);
    dialog.exec();
}

}  // namespace folium::jimu
