#pragma once
// 图书检索及处理 (frm_tscl): titles that have copies, found by title, barcode,
// class number, author, series or ISBN; their copies with status, location and
// prices; who holds a copy on loan; and the manual change of a copy's status
// (to a value of the copy-status list only).
//
//   showBookSearch(parent, db);   // opens the window, not modal; nullptr when the
//                                 // status list cannot be read (the window does not open)

#include "common/db/result_table.h"

#include <QComboBox>
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::ui {
class RowsGrid;
}

namespace folium::circ {

class FlexGrid;
class TitleList;

inline constexpr char kEmptySearchText[] = "输入错误：检索关键字不能为空！";
inline constexpr char kBookNotFound[] = "您输入的图书未找到，请重新输入！";

// An editable drop-down that reports the opening of its list.
class StatusCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void droppedDown();
};

class FrmTscl : public QDialog {
    Q_OBJECT
public:
    explicit FrmTscl(db::Database& db, QWidget* parent = nullptr);

    void search();                 // Enter in the search box, 检索(&F)
    void selectTitle(int row);     // click on the title grid
    void selectCopy(int row);      // click on the copies grid
    void saveStatus();             // 保存(&S)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int option() const;
    void showTsxx(const QString& text);
    void selectScxx(const QString& kzh);
    // The copies (and the loan) of a title not read: none shown, the lists marked as not read.
    void dropCopies();
    void dropLoan();
    void showJsjl(const QString& tmh);
    void showHeadSm();
    void showHeadSc();
    void showHeadJs();
    void setLabel(QLabel* label, const QVariant& value);

    db::Database& m_db;
    QLineEdit* m_text;
    QList<QRadioButton*> m_options;
    ui::RowsGrid* m_titles;  // the title list's rows, read as drawn
    FlexGrid* m_copies;
    FlexGrid* m_loan;
    QGroupBox* m_titleFrame;
    QGroupBox* m_copyFrame;
    QLabel* m_title;
    QLabel* m_series;
    QLabel* m_author;
    QLabel* m_year;
    QLabel* m_callNumber;
    QLabel* m_location;
    QLabel* m_price;
    QLabel* m_setPrice;
    StatusCombo* m_status;
    QPushButton* m_save;
    QStringList m_statusList;
    TitleList* m_titleList;  // the title set: the first screen at once, the rest after it
    bool m_titleSetOpen = false;
    db::ResultTable m_copySet;
    bool m_copySetOpen = false;
    int m_titleRow = -1;  // record of the selected title
    int m_copyRow = -1;   // record of the selected copy
    QString m_searchedBarcode;  // the barcode of the last search by barcode, else empty
};

FrmTscl* showBookSearch(QWidget* parent, db::Database& db);

}  // namespace folium::circ
