#pragma once
// The catalogue exchange file window ("套录数据处理"): exports the catalogue and
// the copy-cataloguing pool into an exchange file and imports such a file into
// the pool (cataloguing/exchange does the work). While a transfer runs the
// operation buttons are disabled and the progress shows the table at hand;
// closing the window then stops the transfer after the row at hand (an export
// leaves no file, an import keeps the rows written) and the window stays.

#include "cataloguing/exchange/transfer.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::zubo {

class Frm_Tsm : public QDialog {
    Q_OBJECT
public:
    Frm_Tsm(db::Database& db, const QString& operatorName, QWidget* parent = nullptr);

    QLineEdit* TxtFile;
    QPushButton* CmdBrowse;     // 浏览(&B)
    QProgressBar* ProgressBar1;
    QLabel* LblTotal;           // 记录总数
    QLabel* LblDone;            // 已处理数量
    QGroupBox* FraOperation;    // 操作
    QPushButton* CmdExport;     // 导出编目数据(&O)
    QPushButton* CmdImport;     // 导入编目数据(&I)
    QPushButton* CmdClose;      // 关闭(&C)

    void CmdBrowse_Click();
    void CmdExport_Click();
    void CmdImport_Click();
    void CmdClose_Click();

    // The text as the transfer keeps it: trimmed (quotes stay: values are bound).
    static QString ConVerStr(const QString& text);

    // How an Access file is opened (tests put a stand-in here).
    exchange::AccessOpener accessOpener;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    exchange::Progress progress();
    // Runs one transfer with the operation frame disabled; true when it ran through.
    bool run(const QString& caption, const std::function<exchange::TransferReport()>& transfer,
             exchange::TransferReport& report);

    db::Database& m_db;
    QString m_operatorName;
    bool m_running = false;
    bool m_stopRequested = false;
};

}  // namespace folium::zubo
