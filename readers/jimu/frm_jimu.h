#pragma once
// The reader editor "读者管理": find readers by card number, name or unit,
// add, modify and delete them, and take, load or remove their photographs.
//
// Browse state: search and grid usable, reader boxes disabled. Add and Modify
// enter the editing state; Save (when it succeeds) and Cancel return. Every
// box of the reader shown is this reader's own value (an empty column shows
// empty), so a save writes nothing of a reader shown before. A changed card
// number carries the reader's loans, fines, renewals and reservations.

#include "readers/records/reader_store.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::jimu {

struct JimuSession;

class frmJIMU : public QDialog {
    Q_OBJECT
public:
    frmJIMU(JimuSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frmJIMU() override;

    QGroupBox* fraSearch;   // 读者查询
    QGroupBox* fraGrid;     // 查询结果
    QGroupBox* fraReader;   // 读者信息
    QGroupBox* fraOps;      // 操作
    QComboBox* Combo1;      // search field
    QLineEdit* Text1;       // search text
    QPushButton* cmdFind;   // 查找(&F)
    QTableWidget* mf1;      // result grid
    QLineEdit* Text2[8];    // columns 0-7 ("Text2_0" …)
    QComboBox* cmb[5];      // status, sex, unit, library, type ("cmb_0" …)
    QDateEdit* dtpk[3];     // birth, start, expiry ("dtpk_0" …)
    QLabel* Img;            // the photo
    QComboBox* Combo4;      // photo operations
    QPushButton* cmdAdd;
    QPushButton* cmdModify;
    QPushButton* cmdDelete;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;

    void Form_Load();
    void Search();
    void mf1_Click(int row);  // grid row (1 = first reader)
    void Add();
    void Modify();
    void Save();
    void Cancel();
    void Delete();
    void PhotoOperation(const QString& operation);  // "拍摄照片", "装入照片", "删除照片"

    const QImage& photo() const { return m_photo; }
    void setPhoto(const QImage& picture);
    int readerCount() const { return int(m_rows.size()); }
    bool editing() const { return m_mode != Mode::Browse; }

    // Opens the photo form; a test may put its own in place (it returns the
    // picture taken, or a null image when none was).
    std::function<QImage(QWidget*)> takePhoto;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    enum class Mode { Browse, Adding, Modifying };
    void ShowHead();
    void fillGrid();
    void FullFields(const readers::ReaderRecord& r);
    bool ClearReaderFields();
    readers::ReaderRecord fromBoxes() const;
    void setBrowse();
    void setEditing(Mode mode);
    void showCurrent();

    JimuSession& m_session;
    db::Database& m_db;
    QList<readers::ReaderRecord> m_rows;
    int m_current = -1;
    Mode m_mode = Mode::Browse;
    QImage m_photo;
    QString m_oldCard;
};

}  // namespace folium::jimu
