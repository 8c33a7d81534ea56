#pragma once
// The first operator's boxes (shared by the first-run form) and the form that
// asks for the first operator of a database that has none.

#include "common/firstrun/first_operator.h"

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QLineEdit;

namespace folium::db { class Database; }

namespace folium::firstrun {

// The rows login name, operator name, password and its repeat, added to `form`.
class OperatorFields {
public:
    OperatorFields(QWidget* owner, QFormLayout* form);

    FirstOperator value() const;
    QString repeatedPassword() const;
    QLineEdit* loginBox() const { return login_; }

private:
    QLineEdit* login_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeat_;
};

// The forms' 确定(&O) (CmdOk, default) and 取消(&C) (CmdCancel), tied to accept and reject.
QDialogButtonBox* okCancelButtons(QDialog* dialog);

// Asks for the first operator and stores it over `db` (the launcher's
// connection, to a database whose operator table is empty). Accepted once the
// operator is stored, or when another workstation stored one meanwhile.
class FirstOperatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstOperatorDialog(db::Database& db, QWidget* parent = nullptr);

    FirstOperator firstOperator() const { return fields_.value(); }

    void accept() override;  // checks the values and stores the operator

private:
    db::Database& db_;
    QFormLayout* form_;
    OperatorFields fields_;
};

}  // namespace folium::firstrun
