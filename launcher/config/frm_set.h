#pragma once
// The settings tool's form: database server, login, password and web-catalogue
// address of this machine, tested and stored.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace folium::launcher {

struct SettingsForm;

class frm_set : public QDialog {
    Q_OBJECT
public:
    explicit frm_set(QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 系统参数
    QLineEdit* Text1;       // server
    QLineEdit* Text2;       // login
    QLineEdit* Text3;       // password
    QLineEdit* Text4;       // web-catalogue address
    QLineEdit* Text5;       // the public search's read-only login
    QLineEdit* Text6;       // its password
    QCheckBox* Check1;      // this machine is a readers' terminal: no staff login is stored
    QPushButton* Command1;  // 保存(&S)
    QPushButton* Command2;  // 取消(&C)
    QPushButton* Command3;  // 测试(&T)

    // Stores the values in one step; returns the reason when they cannot be stored.
    QString savekey(const QList<QPair<QString, QString>>& values);

public slots:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    // The two checks shared by save and test; false when one failed.
    bool checkRequired();
    // Whether 保存 stores the login typed (loginRefusal); where it would not, its
    // refusal has been shown, as 保存 and 测试 both show it.
    bool loginStorable();
    // The form's values, the database read from the settings with them.
    SettingsForm form() const;
    // Empty search-login boxes take a read-only login made for this machine
    // (PostgreSQL). False when a terminal got none: the reason has been shown.
    bool fillTerminalsLogin();
    // Before the login of `values` makes this machine's terminal's login: logins of
    // this machine's name on the server whose password the settings do not hold
    // are asked about (this machine's from before its settings were lost, dropped;
    // or another machine's of the same name, kept, this one's numbered past it).
    // False when one could not be dropped: the reason has been shown.
    bool askAboutOlderLogins(const SettingsForm& values, const QString& title);

    QString m_database;  // the stored connection's database, kept on saving
};

}  // namespace folium::launcher
