#pragma once
// "编辑字段标识符": the two indicator characters of one field. "确定(&O)"
// (also Enter) takes exactly two characters; "取消(&C)" (Esc) leaves them.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace folium::catforms {

class frm_recflg : public QDialog {
    Q_OBJECT
public:
    // caption: the field's tag, a blank and its name; value: its indicators.
    frm_recflg(const QString& caption, const QString& value, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLineEdit* Text1;
    QPushButton* Command1;  // 确定(&O)
    QPushButton* Command2;  // 取消(&C)

    void Command1_Click();
    void Command2_Click();
    // The value as it stands after the dialog: the accepted text, or the one it opened with.
    const QString& value() const { return m_value; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_value;
};

// "查看Marc数据": the record text as one string, separators included.
class frm_view : public QDialog {
    Q_OBJECT
public:
    frm_view(const QString& recordText, QWidget* parent = nullptr);

    QTextEdit* Rtxt;
    QPushButton* Command1;  // 关闭(&C)

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace folium::catforms
