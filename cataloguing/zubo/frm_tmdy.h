#pragma once
// "图书条码打印": Code 39 barcode labels, four to a row (drp_tm.h). Barcodes are
// collected into a pending list: copies accessioned since a date, of a barcode
// range, of a class number or in a status; or numbers of a range that are not
// in the catalogue (every number, or those missing between existing copies).
// Releasing the right mouse button over "打印(&P)" opens the barcode font
// chooser. Nothing is written to the database.

#include "common/db/result_table.h"

#include <QDialog>

#include <optional>

class QCheckBox;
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
namespace folium::ui {
class WaitCursor;
}

namespace folium::zubo {

inline constexpr const char* kNoStatusList =
    "您系统中的文献状态没有设置，请先进入[系统管理][流通管理]中设置文献状态！";

class frm_tmdy : public QDialog {
    Q_OBJECT
public:
    frm_tmdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择数据
    QCheckBox* chck;        // 打印未入库图书条码
    QRadioButton* Option1;  // 此日期后入库图书
    QDateEdit* dtpk;
    QRadioButton* Option4;  // 图书分类号
    QLineEdit* Text3;
    QRadioButton* Option3;  // 按图书状态
    QComboBox* Combo1;
    QRadioButton* Option2;  // 按条码号
    QCheckBox* chkcq;       // 查缺
    QLineEdit* Text1;       // 起
    QLineEdit* Text2;       // 止
    QLabel* Label2;         // 共有[n]张条码待打印
    QPushButton* Command1;  // 加入(&A)
    QPushButton* Command4;  // 清除(&C)
    QGroupBox* Frame2;      // 打印条码列表
    QTableWidget* mfg;
    QGroupBox* Frame3;      // 操作
    QPushButton* Command6;  // 打印(&P)
    QPushButton* Command3;  // 关闭(&X)

    void Command1_Click();
    void Command4_Click();
    void Command6_Click();
    void chck_Click();

    // Builds the barcode sheet of the list's barcodes (its third column) and shows it.
    void set_report(const db::ResultTable& rspt);

    // The pending list (sm, zzmc, tmh, jg, rkrq); nullopt until the first addition.
    const std::optional<db::ResultTable>& pending() const { return prs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    std::optional<db::ResultTable> chosenRows(ui::WaitCursor& busy);
    void showCount();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    std::optional<db::ResultTable> prs;
};

}  // namespace folium::zubo
