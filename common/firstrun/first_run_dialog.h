#pragma once
// The first-run form: the library's name and the first operator.

#include "firstrun/embedded_setup.h"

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
    QLineEdit* login_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeat_;
};

}  // namespace folium::firstrun
