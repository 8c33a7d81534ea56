#pragma once
// The publisher entry form. How it saves comes from the session's
// publisherMode: "ADD" inserts a new row (a caller may first put a suggested
// prefix into the ISBN code box Text1[0]); "MODFLY" replaces the row of the
// publisher list's current line, or with "存为新记录" adds the changed entry
// beside it.

#include "common/isbn/publishers.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace folium::cat {
struct CatalogueSession;
}

namespace folium::catforms {

class cbs_tj : public QDialog {
    Q_OBJECT
public:
    // `gridLine`: the publisher list's current line (used in "MODFLY" mode).
    cbs_tj(cat::CatalogueSession& session, const std::optional<isbn::Publisher>& gridLine = std::nullopt,
           QWidget* parent = nullptr);

    static constexpr int kBoxes = 7;

    QGroupBox* Frame1;
    QLineEdit* Text1[kBoxes - 1];  // "Text1_0" … "Text1_5": ISBN code, publisher, place, address, telephone, postcode
    QPlainTextEdit* Text1_6;       // remark
    QPushButton* cmd_lcw;          // 存为新记录(&N)
    QPushButton* cmd_cp;           // 存盘(&S)
    QPushButton* cmd_gb;           // 关闭(&X)

    QString boxText(int box) const;
    void setBoxText(int box, const QString& text);
    QWidget* box(int box) const;

    void cmd_cp_Click();
    void cmd_lcw_Click();
    void cmd_gb_Click();
    void Text1_LostFocus(int box);

    // Whether the last save reached the database (the form then closed).
    bool saved() const { return m_saved; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    isbn::Publisher entered() const;
    bool refused(const isbn::PublisherCheck& check);

    cat::CatalogueSession& m_session;
    std::optional<isbn::Publisher> m_gridLine;
    QString m_formerKey;
    bool m_activated = false;
    bool m_saved = false;
};

}  // namespace folium::catforms
