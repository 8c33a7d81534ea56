#pragma once
// "分割Marc文件": one MARC file cut into files of at most N records each
// (the first under the chosen name, the next ones numbered after it).
// "停止(&T)" ends a running split at the next block; a destination that
// names the source is refused.

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace folium::quillset {

class frm_FileIncise : public QDialog {
    Q_OBJECT
public:
    explicit frm_FileIncise(QWidget* parent = nullptr);

    QLineEdit* TxtCs;
    QLineEdit* TxtSrc;
    QPushButton* CmdSrc;  // 选择(&S)
    QLineEdit* TxtDst;
    QPushButton* CmdDst;  // 选择(&D)
    QLabel* Lsta;
    QProgressBar* pgb;
    QPushButton* CmdCf;      // 分割(&G)
    QPushButton* CmdStop;    // 停止(&T)
    QPushButton* CmdCancel;  // 关闭(&C)

    void CmdSrc_Click();
    void CmdDst_Click();
    void CmdCf_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool m_running = false;
    bool m_stop = false;
};

}  // namespace folium::quillset
