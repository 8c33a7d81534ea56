#pragma once
// The login dialog: login name and password, checked against the operator
// table over the launcher's connection.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace folium::launcher {

class MainFunction;

class frm_login : public QDialog {
    Q_OBJECT
public:
    explicit frm_login(MainFunction& module, QWidget* parent = nullptr);

    QLineEdit* Text1;        // login name
    QLineEdit* Text2;        // password
    QPushButton* Command1;   // 确定(&O)
    QPushButton* Command2;   // 取消(&C)

public slots:
    void Command1_Click();
    void Command2_Click();

    // Whichever button closes it, the connection is released and the splash removed.
    void done(int result) override;

private:
    MainFunction& m_module;
};

}  // namespace folium::launcher
