#pragma once
// The catalogue maintenance tool, "系统维护": 分类号维护 rewrites the main-class
// patterns of para.flh1, 编目维护 deletes the records without copies and moves
// control numbers into the gaps (admin/maintenance). Each operation runs at most
// once per opening of the window, but 编目维护 that stopped midway (what it stored
// told) may run again to do the rest; the window does not close while one runs.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_XtwhMain : public QDialog {
    Q_OBJECT
public:
    explicit frm_XtwhMain(db::Database& db, QWidget* parent = nullptr);

    void cmdFlh_Click();  // 分类号维护
    void cmdBm_Click();   // 编目维护

    QPushButton* cmdFlh = nullptr;
    QPushButton* cmdBm = nullptr;
    QPushButton* cmdClose = nullptr;
    // The operation under way; empty when none is (at the opening and once one has
    // ended well, which lblCount tells); one that stopped says so.
    QLabel* lblOperation = nullptr;
    // The records' count, the progress, then the outcome.
    QLabel* lblCount = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Closes the window, unless a run is going on.
    void reject() override;

signals:
    // 编目维护 is about to delete the record `kzh`, found without copies (it goes
    // only while it still has none).
    void deletingRecord(const QString& kzh);
    // Record k of 编目维护 has been handled; the window yields next.
    void recordDone(int k);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void begin(QPushButton* button, const QString& operation, int count);
    // The operation ended well: none is under way any more, `outcome` told.
    void succeeded(const QString& outcome);

    db::Database& m_db;
    bool m_running = false;
};

}  // namespace folium::qiro
