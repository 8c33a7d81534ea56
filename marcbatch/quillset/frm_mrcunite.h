#pragma once
// "合并Marc文件": the files of a list joined, in list order, into files of at
// most N records each (N at most 32767). A record cut short at the end of
// one file is reported, never joined to the next file's first record; a
// destination that names one of the listed files is refused; "停止(&T)" ends
// a running merge at the next block.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace folium::quillset {

class frm_MrcUnite : public QDialog {
    Q_OBJECT
public:
    explicit frm_MrcUnite(QWidget* parent = nullptr);

    QLineEdit* TxtCs;
    QListWidget* Lst;
    QPushButton* CmdSrc;  // 添加(&A)
    QPushButton* CmdDel;  // 删除(&D)
    QLineEdit* TxtDst;
    QPushButton* CmdDst;  // 选择(&B)
    QLabel* Lsta;
    QProgressBar* pgb;
    QPushButton* CmdCf;      // 合并(&H)
    QPushButton* CmdStop;    // 停止(&T)
    QPushButton* CmdCancel;  // 关闭(&C)

    void CmdSrc_Click();
    void CmdDel_Click();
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
