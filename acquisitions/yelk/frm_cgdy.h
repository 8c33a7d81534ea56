#pragma once
// 采购打印 (frm_cgdy): one order, chosen by batch and then order number, printed
// as the order list, the acceptance list or the not-arrived list. Two heads
// with the same batch and order number are two entries of the order-number
// box, each printing its own lines.

#include "acquisitions/orders/purchase_lists.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::yelk {

class frm_cgdy : public QDialog {
    Q_OBJECT
public:
    frm_cgdy(db::Database& db, const QString& libraryName, QWidget* parent = nullptr);

    // Chooses the list, as the main window's menu entries do before showing the form.
    void choose(acq::PurchaseList list);

    void fill_ph();
    void fill_ddbh(const QString& ph);
    void Command1_Click();

    QRadioButton* opt[3];
    QComboBox* cmbph;
    QComboBox* cmbdd;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    db::Database& m_db;
    QString m_library;
};

}  // namespace folium::yelk
