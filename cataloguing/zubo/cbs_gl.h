#pragma once
// The publisher list: search the publishers by prefix, name, address or
// telephone; add, modify and delete them through the entry form cbs_tj.
// It holds a connection of its own while it is open.

#include "common/isbn/publishers.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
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
class cbs_tj;
}

namespace folium::zubo {

class cbs_gl : public QDialog {
    Q_OBJECT
public:
    explicit cbs_gl(cat::CatalogueSession& session, QWidget* parent = nullptr);
    ~cbs_gl() override;

    QComboBox* cb_lx;   // ISBN / 名称 / 地址 / 电话
    QComboBox* cb_bj;   // " = ", " <", " >", " Like"
    QLineEdit* Text1;
    QPushButton* cmb_cz;  // 查找(&F)
    QPushButton* cmb_xz;  // 新增(&A)
    QPushButton* cmb_xg;  // 修改(&M)
    QPushButton* cmb_sc;  // 删除(&D)
    QPushButton* cmb_gb;  // 关闭(&C)
    QTableWidget* MSFlexGrid1;

    void cmb_cz_Click();
    void cmb_xz_Click();
    void cmb_xg_Click();
    void cmb_sc_Click();
    void cmb_gb_Click();

    // The publishers the grid shows, in grid order.
    const QList<isbn::Publisher>& rows() const { return m_rows; }

    // How the entry form is shown (tests replace it; default: exec()).
    void setEntryRunner(std::function<void(catforms::cbs_tj&)> run) { m_runEntry = std::move(run); }

private:
    // Opens the form's own connection and reads every publisher (at construction); a
    // failure is told and the window is not opened (ui::execRead).
    bool Form_Load();
    void requery();
    void GridShowdata();
    // Runs `read`, which refills the list, on the form's connection (opened anew when it
    // was not); a failure is told, and no publisher is shown nor to be chosen, the grid
    // marked as not read.
    void refresh(const std::function<void()>& read);
    void gridshowhead();
    std::optional<isbn::Publisher> currentLine() const;
    // Shows the entry form in `mode` (add, or modify `line`), then lists the publishers again.
    void runEntryForm(const char* mode, const std::optional<isbn::Publisher>& line);

    cat::CatalogueSession& m_session;
    std::unique_ptr<db::Database> m_conn;
    QList<isbn::Publisher> m_rows;
    // The list's query: all publishers, or the last search.
    bool m_searched = false;
    QString m_field, m_op, m_text;
    std::function<void(catforms::cbs_tj&)> m_runEntry;
};

}  // namespace folium::zubo
