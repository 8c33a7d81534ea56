#pragma once
// The first-run form: the library's name and the first operator.

#include "common/firstrun/embedded_setup.h"
#include "common/firstrun/first_operator_dialog.h"

#include <QDialog>

class QLineEdit;

namespace folium::firstrun {

class FirstRunDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstRunDialog(const QString& databasePath, QWidget* parent = nullptr);

    QString libraryName() const;
    FirstOperator firstOperator() const;

    void accept() override;  // checks the values, creates the database and the settings

private:
    QString path_;
    QLineEdit* library_;
    QFormLayout* form_;
    OperatorFields fields_;
};

}  // namespace folium::firstrun
