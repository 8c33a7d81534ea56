#pragma once
// The forms the main window opens, each shown modally.

class QWidget;

namespace folium::db {
class Database;
}

namespace folium::jimu {

struct JimuSession;

struct FormContext {
    QWidget* parent;
    JimuSession& session;
    db::Database& db;
};

void openReaderEditor(const FormContext& c);     // frmJIMU
void openCardDialog(const FormContext& c);       // frmdzz
void openReaderListDialog(const FormContext& c); // frmdzqd
void openReissueForm(const FormContext& c);      // frmbz
void openTypeList(const FormContext& c);         // frmdzlx
void openUnitList(const FormContext& c);         // frmdzdw
void openTemplateForm(const FormContext& c);     // frmDZLR
void openPasswordDialog(const FormContext& c);   // frm_xgmm

}  // namespace folium::jimu
