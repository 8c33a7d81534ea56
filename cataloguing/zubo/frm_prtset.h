#pragma once
// "标签设置": the label sheet (paper, orientation, labels across, gaps, label
// size, margins), the alignment of each label line and the label font. The
// font and alignment choices take effect in the running program at once;
// "保存(&S)" checks the boxes, stores the one row of bqcs over the row as loaded
// (refused when another workstation saved the settings meanwhile) and gives the
// program the orientation and numbers; "关闭(&C)" (or Esc) stores nothing.

#include "cataloguing/labels/label_settings.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

class frm_prtset : public QDialog {
    Q_OBJECT
public:
    frm_prtset(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QLineEdit* TxtWd;
    QLineEdit* TxtLg;
    QRadioButton* OptV;  // 纵向打印
    QRadioButton* OptH;  // 横向打印
    QLineEdit* TxtHs;
    QLineEdit* TxtLs;
    QLineEdit* TxtHj;
    QLineEdit* TxtJj;
    QLineEdit* Txtplg;
    QLineEdit* Txtpwd;
    QLineEdit* TxtDb;
    QLineEdit* TxtBt;
    QLineEdit* TxtLf;
    QLineEdit* TxtRt;
    QRadioButton* OptFa[3];  // 左对齐, 右对齐, 居中对齐 ("OptFa_0" …)
    QRadioButton* OptZa[3];
    QRadioButton* OptJa[3];
    QPushButton* CmdSav;
    QPushButton* CmdDft;
    QPushButton* CmdCls;

    void CmdSav_Click();
    void CmdDft_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    QLineEdit* box(int index) const;  // in the order of the row's columns zzkd .. rt

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    QList<QLineEdit*> m_chain;  // the Enter order
    std::optional<labels::StoredLabelSettings> m_read;  // the row as the window loaded it
};

}  // namespace folium::zubo
