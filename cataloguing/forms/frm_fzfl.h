#pragma once
// The classification pickers. The class number comes in and goes back in
// the session's classNo: the opener sets it, opens the browser modally and
// reads it when the browser has closed ("00" counts as none).
//
// frm_fzfl ("计算机辅助分类>>>中图法第四版") shows the schedule in three
// lists, locates a typed part of a class number and returns the number
// chosen; frm_ffb ("中图法第四版>>>总论复分表") appends an auxiliary number
// of the general auxiliary table to it.

#include "common/db/result_table.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::catforms {

// Where the pickers read the schedule. By default at once, on the connection the
// picker is given (the cataloguing program's own); the public search hands each
// read to its session's thread, and the rows come back later on the picker's
// thread, so that its window never waits for the server. Reads are answered in the
// order asked.
class ScheduleReads {
public:
    using Read = std::function<void(db::Database&)>;
    // nullptr: the read came whole; else what it threw.
    using Done = std::function<void(std::exception_ptr error)>;
    virtual ~ScheduleReads() = default;
    virtual void read(Read read, Done done) = 0;
};

class frm_fzfl : public QDialog {
    Q_OBJECT
public:
    frm_fzfl(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);
    frm_fzfl(cat::CatalogueSession& session, std::shared_ptr<ScheduleReads> reads, QWidget* parent = nullptr);

    QTableWidget* mfdl;  // 基本大类
    QTableWidget* mfej;  // 二级类目
    QTableWidget* mfxf;  // 细分类目
    QLineEdit* Text1;
    QPushButton* CmdFind;   // 定位(&F)
    QPushButton* CmdOk;     // 选定(&O)
    QPushButton* CmdFfb;    // 复分表(&S)
    QPushButton* CmdClose;  // 关闭(&C)

    // Grid rows from 1 (the first entry).
    void mfdl_Click(int row);
    void mfej_Click(int row);
    void mfxf_Click(int row);
    void CmdFind_Click();
    void CmdOk_Click();
    void CmdFfb_Click();
    void CmdClose_Click();

    // Opens the auxiliary-table picker (replaceable by tests).
    std::function<void()> openAuxiliaryPicker;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void formatDl();
    void formatEj();
    void formatXf();

    cat::CatalogueSession& m_session;
    std::shared_ptr<ScheduleReads> m_reads;
    db::ResultTable m_dlrs, m_ejrs, m_xfrs;
};

class frm_ffb : public QDialog {
    Q_OBJECT
public:
    frm_ffb(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);
    frm_ffb(cat::CatalogueSession& session, std::shared_ptr<ScheduleReads> reads, QWidget* parent = nullptr);

    QTableWidget* mfdl;  // 复分提要
    QTableWidget* mfej;  // 复分明细
    QPushButton* CmdOk;     // 选定(&O)
    QPushButton* CmdClose;  // 关闭(&C)

    void mfdl_Click(int row);
    void mfej_Click(int row);
    void CmdOk_Click();
    void CmdClose_Click();

    // The entry last picked in this run of the program; an opening does not clear it.
    static QString& PickedNo();

private:
    cat::CatalogueSession& m_session;
    std::shared_ptr<ScheduleReads> m_reads;
    db::ResultTable m_dlrs, m_ejrs;
};

}  // namespace folium::catforms
