#pragma once
// "编目参数设置": the logged-in operator's barcode range and direction,
// automatic barcodes, remote duplicate check with its server (and a
// connection test), and the counts of the duplicate searches. The boxes
// change the running program's values at once; "确定(&O)" stores what the
// operator changed in his row, compared with what the dialog read (the counter,
// which saves move on, only when he sets it anew); "取消(&C)" stores nothing.

#include "cataloguing/catalog_save/cataloguing_params.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

class bm_cs : public QDialog {
    Q_OBJECT
public:
    bm_cs(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QLabel* Label7;
    QCheckBox* Check2;       // 启用自动生成条码
    QLabel* Label5;          // barcode length
    QGroupBox* FraRange;     // 当前条码分区设置
    QLineEdit* Text1[3];     // start, end, current ("Text1_0" …)
    QRadioButton* Topt[2];   // 升序生成, 降序生成
    QCheckBox* Check1;       // 启用异地查重
    QGroupBox* FraServer;    // 选择服务器
    QComboBox* Combo1;
    QPushButton* CmdTst;
    QLineEdit* Text2;        // local duplicate-search records
    QLineEdit* Text3;        // records fetched from the server
    QPushButton* Command1;   // 确定(&O)
    QPushButton* Command2;   // 取消(&C)

    void Check1_Click();
    void Check2_Click();
    void Topt_Click();
    void Combo1_Click();
    void CmdTst_Click();
    void Command1_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    catsave::StoredParams m_asRead;  // the operator's settings as stored when the dialog opened
};

}  // namespace folium::zubo
