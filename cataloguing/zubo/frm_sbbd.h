#pragma once
// "书标补打": spine labels printed again for copies chosen by barcode range.
// Ranges are added to a pending list (labels and label-list lines side by
// side, the same copies in the same order), single rows removed, and the list
// printed as labels or as the label list through the label engine (ndrp.h).
// Nothing is written to the database.

#include "common/db/result_table.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

class frm_sbbd : public QDialog {
    Q_OBJECT
public:
    frm_sbbd(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择数据
    QRadioButton* Option1;  // 书标
    QRadioButton* Option2;  // 书标清单
    QLineEdit* Text1;       // 起
    QLineEdit* Text2;       // 止
    QLabel* Label2;         // 共有[n]张书标待打印
    QPushButton* Command1;  // 加入(&A)
    QPushButton* Command4;  // 清除(&C)
    QGroupBox* Frame2;      // 待打印书标列表
    QTableWidget* mfg;
    QGroupBox* Frame3;      // 操作
    QPushButton* Command6;  // 打印(&P)
    QPushButton* CmdAds;    // 设置(&S)
    QPushButton* Command3;  // 关闭(&X)

    void Command1_Click();
    void Command4_Click();
    void Command6_Click();
    void CmdAds_Click();
    void Option_Click();

    // The pending lists: spine-label lines (flh, zch, jc) and list lines (sm, tmh, flh);
    // nullopt until the first range is added.
    const std::optional<db::ResultTable>& labelList() const { return prs; }
    const std::optional<db::ResultTable>& listLines() const { return brs; }

private:
    void Form_Load();
    void showList();
    void showCount();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    std::optional<db::ResultTable> prs;
    std::optional<db::ResultTable> brs;
};

}  // namespace folium::zubo
