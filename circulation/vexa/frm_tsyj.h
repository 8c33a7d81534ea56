#pragma once
// 预约借书 (frm_tsyj): the reservations desk. A reader whose type may reserve
// is entered (or chosen in the reader picker); his reservations are listed;
// copies are added by barcode (or chosen in the book picker) up to his type's
// quota, each valid from today for the type's reservation days; rows may be
// removed; 保存预借 writes the additions and removals together. A save the
// database refuses (the reader or a copy gone, the quota passed with what another
// desk saved, a row deleted elsewhere) writes nothing and says why; after a row
// deleted elsewhere the list is read again as stored.

#include "circulation/lending/reservations.h"
#include "vexa_session.h"

#include <QDialog>

#include <functional>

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

class frm_tsyj : public QDialog {
    Q_OBJECT
public:
    frm_tsyj(VexaSession& session, db::Database& db, QWidget* parent = nullptr);

    QLineEdit* Text1;      // reader box
    QLineEdit* Text2;      // barcode box
    QPushButton* CmdReader;  // 选择(&F)
    QPushButton* CmdBook;    // 选择(&B)
    QLabel* Lbl[7];        // 姓名, 性别, 类型, 单位, 预借数量, 预借天数, 已预借数量
    circ::FlexGrid* msgrd;
    QPushButton* Command1;  // 删除预借(&D)
    QPushButton* Command2;  // 保存预借(&S)
    QPushButton* Command3;  // 关闭(&C)

    void Text1_Enter();
    void Text2_Enter();
    void CmdReader_Click();
    void CmdBook_Click();
    void msgrd_Click(int row);
    void Command1_Click();  // remove the row
    void Command2_Click();  // save

    // How the pickers are shown (default: modally); they leave their choice in the session.
    void setReaderPicker(std::function<void()> open) { m_readerPicker = std::move(open); }
    void setBookPicker(std::function<void()> open) { m_bookPicker = std::move(open); }

    QString gReserveReader;  // the reader on the desk
    const QList<lending::Reservation>& list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showhead_yj();
    void bind();
    void closeList();
    // Opens the reader's list as stored, pending changes dropped. A list that cannot be
    // read is marked as not read, no reader is chosen, and the error goes on.
    void readList(const QString& card);

    VexaSession& m_session;
    db::Database& m_db;
    std::function<void()> m_readerPicker;
    std::function<void()> m_bookPicker;
    bool m_listOpen = false;
    QList<lending::Reservation> m_list;
    QString m_listCard;       // the reader whose list is open
    QList<qint64> m_deleted;  // saved rows removed from the list
    int m_current = 0;        // the row 删除预借 removes
    int m_quota = 0;
    int m_days = 0;
};

}  // namespace folium::vexa
