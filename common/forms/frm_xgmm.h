#pragma once
// The change-password dialog: the operator types his old password, which is
// checked against the one stored for him, and the new one twice; the new one
// is stored as a password hash.
//
// Other working programs carry this dialog as it is: it needs only the
// connection string, the operator's id and his name, and opens a connection
// of its own for as long as it is open. It reads the stored password as it is
// made; a failed read is told and the dialog is not shown, so it is opened by
// ui::execRead (common/widgets/list_reading.h):
//
//   forms::frm_xgmm dialog(connectString, userId, operatorName, this);
//   ui::execRead(dialog);

#include <QDialog>

#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::forms {

class frm_xgmm : public QDialog {
    Q_OBJECT
public:
    frm_xgmm(const QString& connectString, int userId, const QString& operatorName, QWidget* parent = nullptr);
    ~frm_xgmm() override;

    QGroupBox* Frame1;        // "用户姓名：" + operator name
    QLineEdit* Text1[3];      // old password, new password, new password again ("Text1_0" …)
    QPushButton* Command1;    // 确定(&O)
    QPushButton* Command2;    // 取消(&C)

    // The steps of the dialog, as the keyboard and buttons run them.
    void Form_Activate();
    void OldPasswordEntered();   // Enter in the old-password box
    void NewPasswordEntered();   // Enter in the first new-password box
    void RepeatEntered();        // Enter in the second new-password box
    void Command1_Click();
    void Command2_Click();

    // Whether the operator's stored password could be read.
    bool loaded() const { return m_stored.has_value(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_userId;
    std::unique_ptr<db::Database> m_conn;
    std::optional<QString> m_stored;
    bool m_activated = false;
    bool m_verified = false;
};

}  // namespace folium::forms
