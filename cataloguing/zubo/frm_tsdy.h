#pragma once
// "图书定义工具": gives copies a book type ("工具书", "新书" or a typed name). Copies
// are gathered into a list (accessioned since a date, by barcode range, by class
// number or by status), saved under the type into table tsdy (a copy that
// already has a type keeps it, and the form says so), shown by type, removed
// from their type and printed (drp_tsdy.h). The main window keeps one of it open
// beside itself.

#include "common/db/result_table.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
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
namespace folium::report {
class Report;
}
namespace folium::ui {
class WaitCursor;
}

namespace folium::zubo {

inline constexpr const char* kStatusListMissing =
    "您系统中的文献状态没有设置，请先进入[系统管理][流通管理]中设置文献状态！";

class frm_tsdy : public QDialog {
    Q_OBJECT
public:
    frm_tsdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择数据
    QRadioButton* Option1;  // 此日期后入库图书
    QDateEdit* dtpk;
    QRadioButton* Option4;  // 图书分类号
    QLineEdit* Text3;
    QRadioButton* Option3;  // 按图书状态
    QComboBox* Combo1;
    QRadioButton* Option2;  // 按图书条码号
    QLineEdit* Text1;       // 起
    QLineEdit* Text2;       // 止
    QLabel* Label2;         // 共有[n]本图书被定义为：
    QComboBox* Combo2;      // 类型
    QPushButton* Command1;  // 加入(&A)
    QPushButton* Command4;  // 清除(&C)
    QGroupBox* Frame2;      // 自定义图书列表
    QTableWidget* mfg;
    QGroupBox* Frame3;      // 操作
    QPushButton* Command2;  // 保存(&S)
    QPushButton* Command5;  // 显示(&V)
    QPushButton* Command7;  // 删除(&D)
    QPushButton* Command6;  // 打印(&P)
    QPushButton* Command3;  // 关闭(&X)

    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Command5_Click();
    void Command7_Click();
    void Command6_Click();

    // The list in the grid (sm, zzmc, tmh, jg, rkrq); nullopt while none is open.
    const std::optional<db::ResultTable>& list() const { return prs; }
    // The printed list, bound as 打印 shows it.
    std::unique_ptr<report::Report> boundReport(const db::ResultTable& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    QString typeText() const;
    std::optional<db::ResultTable> chosenRows(ui::WaitCursor& busy);
    void showList(const QString& countText);
    void clearList();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    std::optional<db::ResultTable> prs;
    QString m_shownType;  // the type 显示 read, for reading it again after 删除
};

}  // namespace folium::zubo
