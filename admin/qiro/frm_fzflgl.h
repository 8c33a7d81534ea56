#pragma once
// "计算机辅助分类管理>>>中图法第四版": the classification schedule in three
// grids (main classes, second-level and detailed classes), found by a part of
// the class number; a clicked row is the one 修改(&M) and 删除(&D) act on.

#include "common/db/result_table.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class QiroGrid;

// The fzfl row last chosen in the classification window, for the whole run of
// the program; 0: none (the entry form starts a new entry).
inline qint64 gFzflId = 0;

class frm_fzflgl : public QDialog {
    Q_OBJECT
public:
    explicit frm_fzflgl(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();
    void cmdFind_Click();
    void mfdl_Click(int row);
    void mfej_Click(int row);
    void mfxf_Click(int row);
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click();

    // Shows the entry form modally; tests replace it.
    std::function<void()> showEntryForm;

    QiroGrid *mfdl = nullptr, *mfej = nullptr, *mfxf = nullptr;
    QLineEdit* txtFlh = nullptr;
    QPushButton *cmdFind = nullptr, *cmdAdd = nullptr, *cmdModify = nullptr, *cmdDelete = nullptr, *cmdClose = nullptr;

protected:
    void changeEvent(QEvent* event) override;  // the class-number box takes the focus on activation

private:
    struct Level {
        QiroGrid* grid = nullptr;
        QList<int> widths;
        db::ResultTable rows;
        std::function<db::ResultTable()> query;  // the statement the rows came from
    };
    void fill(Level& level, std::function<db::ResultTable()> query);
    // The level read again by its statement; a failure marks its grid as not read and
    // goes on to the caller.
    void reshow(Level& level);
    void show(Level& level, const db::ResultTable& rows);
    void empty(Level& level);
    void layOut(Level& level);
    // The clicked row of a level, or -1.
    int pick(const Level& level, int row) const;
    // Chooses row r of a level: gFzflId, and the columns the grid shows of it, which
    // 删除 compares with the row as stored.
    void choose(const Level& level, int r);

    struct Chosen {
        qint64 id = 0;
        QStringList columns;
        QVariantList asRead;
    };

    db::Database& m_db;
    Level m_main, m_second, m_detail;
    Chosen m_chosen;
};

}  // namespace folium::qiro
