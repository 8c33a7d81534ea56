#pragma once
// "编辑Marc 头标数据": the record's leader as thirteen named elements. The
// data column is edited with a list cell editor (elements with a value list)
// or a text cell editor; "确定(&O)" writes all thirteen back into the
// leader, "取消(&C)" leaves it as it was.

#include "cataloguing/catalog_save/leader_elements.h"
#include "cataloguing/marc/leader.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::catforms {

class frm_MrcHead : public QDialog {
    Q_OBJECT
public:
    frm_MrcHead(marc::Leader& leader, QWidget* parent = nullptr);

    QTableWidget* HdGrd;  // grid row r (1-13) is table row r - 1
    QComboBox* Vlst;
    QLineEdit* Vtxt;
    QPushButton* Command1;  // 确定(&O)
    QPushButton* Command2;  // 取消(&C)

    // Grid row r (1-13), column c (0-3).
    void HdGrd_Click(int row, int column);
    void Vlst_Click(int index);
    void Vlst_LostFocus();
    void Vtxt_LostFocus();
    void Command1_Click();
    void Command2_Click();

    const std::array<QString, 13>& working() const { return m_working; }
    QString cellText(int row) const;  // the data column of grid row r

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatHeadGrid();
    void InitHeadGrid();
    void commitList(bool hide);
    void commitText(bool hide);
    void moveTo(int row);
    void place(QWidget* editor, int row);

    marc::Leader& m_leader;
    std::array<QString, 13> m_working;
};

}  // namespace folium::catforms
