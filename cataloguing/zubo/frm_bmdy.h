#pragma once
// "书标打印": spine labels (or the label list for the back of the label paper)
// of copies chosen by barcode range, by accession dates and operator, or by
// barcode range again for copies already labelled ("强制打印"). The routines
// printbytmh and printbydate choose the copies; the label engine (ndrp.h)
// shows them on the label sheet.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

class frm_bmdy : public QDialog {
    Q_OBJECT
public:
    frm_bmdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QRadioButton* Option1;  // 书标
    QRadioButton* Option2;  // 书标清单(在书标纸背面打印)
    QRadioButton* Option3;  // 按条码号
    QRadioButton* Option4;  // 按日期打印
    QRadioButton* Option5;  // 强制打印
    QGroupBox* FraTmh;      // 数据范围: barcodes
    QLineEdit* Text1;
    QLineEdit* Text2;
    QGroupBox* FraDate;     // 数据范围: accession dates and operator
    QDateEdit* DTPk1;
    QDateEdit* DTPk2;
    QComboBox* Combo1;
    QPushButton* Command1;  // 打印(&P)
    QPushButton* CmdAds;    // 设置(&S)
    QPushButton* Command2;  // 关闭(&C)

    void Command1_Click();
    void CmdAds_Click();

    // The flag the routine is called with, by the options chosen.
    int printFlag() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void chooseBarcodes();
    void chooseDates();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::zubo
