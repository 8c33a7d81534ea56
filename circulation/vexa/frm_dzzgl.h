#pragma once
// 读者证处理 (frm_dzzgl): looks readers up, changes an existing reader's record
// (above all the card status; the card number and arrears too, not the photo)
// and lists the copies the reader has on loan, overdue days in red.
//
//   showReaderCards(parent, db, cardLength);   // modal: returns when the form closes

#include "common/db/result_table.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::circ {

class FlexGrid;

inline constexpr char kUnsavedRecord[] = "当前记录未存盘，请确认是否存盘！";

class FrmDzzgl : public QDialog {
    Q_OBJECT
public:
    FrmDzzgl(db::Database& db, int cardLength, QWidget* parent = nullptr);

    void search();        // 查找(&F)
    void showReader(int row);  // click on the reader grid
    void modify();        // 修改(&M)
    bool save();          // 保存(&S): true when saved
    void cancelEdit();    // 取消(&C)
    bool editing() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindReaders();
    void showHead();
    void fullFields();
    void showReaderLoans(int count, bool open);
    // The loans of a reader not read: none shown, the list marked as not read.
    void dropLoans();
    void setEditMode(bool edit);
    QVariantList editedValues() const;

    db::Database& m_db;
    int m_cardLength;
    db::ResultTable m_readers;
    int m_current = -1;
    QComboBox* m_searchType;
    QLineEdit* m_searchText;
    QGroupBox* m_searchFrame;
    QGroupBox* m_resultFrame;
    QGroupBox* m_editorFrame;
    QGroupBox* m_loansFrame;
    FlexGrid* m_grid;
    FlexGrid* m_loans;
    QList<QLineEdit*> m_text2;  // boxes 0 to 6
    QPlainTextEdit* m_remark;   // box 7
    QList<QComboBox*> m_cmb;
    QList<QDateEdit*> m_dtpk;
    QLabel* m_photo;
    QPushButton* m_update;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

void showReaderCards(QWidget* parent, db::Database& db, int cardLength);

}  // namespace folium::circ
