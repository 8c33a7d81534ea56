#pragma once
// 图书流通统计 (frm_lttj): loans and returns of a period per main class, for all
// readers or one reader type, counted by the routine sel_lttj; printed as the
// table "<library>图书流通统计表".
//
//   showCirculationStats(parent, db, libraryName);   // modal: returns when the window closes

#include "common/db/result_table.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;
class QPrinter;

namespace folium::db {
class Database;
}

namespace folium::circ {

class FlexGrid;

inline constexpr char kStatsDateError[] = "统计时间设置错误，请重新设置！";
inline constexpr char kAllReaderTypes[] = "所有类型";

class FrmLttj : public QDialog {
    Q_OBJECT
public:
    FrmLttj(db::Database& db, const QString& libraryName, QWidget* parent = nullptr);

    void runQuery();   // 查询(&Q)
    void print();      // 打印(&P)
    const db::ResultTable& lastResult() const { return m_result; }

private:
    void showHead();
    void paintReport(QPrinter& printer) const;

    db::Database& m_db;
    QString m_library;
    QDateEdit* m_start;
    QDateEdit* m_end;
    QComboBox* m_types;
    QPushButton* m_print;
    FlexGrid* m_grid;
    db::ResultTable m_result;
    qint64 m_totals[4] = {0, 0, 0, 0};
};

void showCirculationStats(QWidget* parent, db::Database& db, const QString& libraryName);

}  // namespace folium::circ
