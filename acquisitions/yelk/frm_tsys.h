#pragma once
// 图书验收 (frm_tsys): the operator picks an order head, then one of its lines,
// types how many copies arrived and accepts them; the number is added to the
// line's accepted quantity. Only heads with lines are listed. An acceptance is
// written only while the line still holds what was read: when another
// workstation accepted meanwhile the operator is told and nothing is written.

#include "acquisitions/orders/orders.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::yelk {

class OrderGrid;

class frm_tsys : public QDialog {
    Q_OBJECT
public:
    explicit frm_tsys(db::Database& db, QWidget* parent = nullptr);
    ~frm_tsys() override;

    void msgrd_Click(int row);
    void msgrd1_Click(int row);
    void cmdAdd_Click();
    // Loads the lines of the head with that id (as text).
    void find_mx(const QString& headId);

    const QList<acq::OrderHead>& heads() const { return m_heads; }
    const QList<acq::OrderLine>& lines() const { return m_lines; }
    int currentLine() const { return m_line; }

    OrderGrid* msgrd;
    OrderGrid* msgrd1;
    QLabel* Label3[8] = {};
    QLabel* Label4[11] = {};
    QLineEdit* Text1;
    QPushButton* cmdAdd;
    QPushButton* cmdClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void showHead();
    void showLine();
    void fmt_msgrd1();

    db::Database& m_db;
    QList<acq::OrderHead> m_heads;
    QList<acq::OrderLine> m_lines;
    int m_head = -1;
    int m_line = -1;
};

}  // namespace folium::yelk
