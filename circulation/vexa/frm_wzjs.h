#pragma once
// The reader pickers: find a reader by card number, name or unit among the
// readers whose type allows loans without a card (frm_wzjs, "无证借书＞＞选择读者")
// or reservations (frm_yjdz, "图书预借＞＞选择读者"), look at his record and
// photo, and hand his card number back through the session
// (gPickedLoanCard, gPickedReserveCard). The window only reads.
//
//   frm_wzjs picker(session, db, frm_wzjs::Kind::LoanWithoutCard, parent);
//   picker.exec();   // session.gPickedLoanCard: the reader chosen, or empty

#include "vexa_session.h"

#include "common/db/result_table.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::circ {
class FlexGrid;
}

namespace folium::vexa {

class frm_wzjs : public QDialog {
    Q_OBJECT
public:
    enum class Kind { LoanWithoutCard, Reservation };

    frm_wzjs(VexaSession& session, db::Database& db, Kind kind, QWidget* parent = nullptr);

    QComboBox* Combo1;      // 证号, 姓名, 读者单位
    QLineEdit* Text1;       // search text
    QPushButton* Command1;  // 查找(&F)
    QPushButton* Command2;  // 选定(&O)
    QPushButton* Command7;  // 关闭(&C)
    circ::FlexGrid* mf1;
    QLineEdit* Text2[8];
    QComboBox* cmb[5];
    QDateEdit* dtpk[3];
    QLabel* Img;

    void Command1_Click();  // search
    void Command2_Click();  // 选定
    void Command7_Click();  // 关闭
    void mf1_Click(int row);
    void mf1_DblClick(int row);

    QString& result();      // the session value this picker fills
    int rowCount() const { return m_rows.rowCount(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadList();
    void bind();
    void showhead();
    void FullFields(int record);
    void blankPhoto();
    void fillingFailed(const QString& reason);
    QString typeFilter() const;

    VexaSession& m_session;
    db::Database& m_db;
    Kind m_kind;
    db::ResultTable m_rows;
    int m_record = -1;
};

}  // namespace folium::vexa
