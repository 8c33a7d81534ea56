#pragma once
// The backup-reminder setting of this machine.

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace folium::launcher {

class MainFunction;

class FrmPrt : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrt(MainFunction& module, QWidget* parent = nullptr);

    QCheckBox* Chk;
    QPushButton* CmdOk;

public slots:
    void CmdOk_Click();

private:
    MainFunction& m_module;
};

}  // namespace folium::launcher
