#pragma once
// The frame of the printed holdings lists (shelf list, holdings catalogue,
// holdings list): the form's choice frames stacked above the buttons
// "打印(&P)", "导出报表(&E)" and "关闭(&C)", the window fixed at the size its
// controls need; and the two runs of the buttons. Each run reads the form's
// list under the busy pointer (readList), then previews its report on the
// program's printer (boundChosenReport) or exports it (exportChosen).
//
// A form builds its frames, then calls placeFrames. readList returns false
// after telling why there is nothing to output (noRows: the pointer restored,
// then "没有符合条件的记录！").

#include "cataloguing/zubo/list_form.h"

#include <QList>

#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace folium::report {
class Report;
}
namespace folium::ui {
class WaitCursor;
}

namespace folium::zubo {

class HoldingsListForm : public ListForm {
    Q_OBJECT
public:
    QPushButton* Command1 = nullptr;  // 打印(&P)
    QPushButton* CmdExprt = nullptr;  // 导出报表(&E)
    QPushButton* Command2 = nullptr;  // 关闭(&C)

    void Command1_Click();
    void CmdExprt_Click();

protected:
    // How a failure while printing is told: prefix + the error's description,
    // in a plain message box or, when asInfo, with the information icon.
    struct PrintFailure {
        QString prefix;
        bool asInfo = false;
    };

    HoldingsListForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent, const char* name,
                     const QString& title, PrintFailure printFailure);

    // The class frame "选择待打印类别" (Frame1) of the shelf list and the catalogue.
    QGroupBox* classFrame();
    // An editable choice box named `name` taking no typed entry into its list; the
    // class box also says "请输入需要选择的类别" and turns typed letters to capitals.
    QComboBox* locationBox(QWidget* parent);
    QComboBox* classBox(QWidget* parent);
    // The class box's typed text without its outer blanks.
    void trimClass(QComboBox* box);
    // The information line of an exported list: date, class and location chosen.
    static QString choiceLine(const QString& today, const QComboBox* classes, const QComboBox* locations);

    // The buttons under `frames`; 打印 is the dialog's default when `defaultPrint`.
    void placeFrames(const QList<QWidget*>& frames, bool defaultPrint);

    virtual bool readList(ui::WaitCursor& busy) = 0;
    virtual std::unique_ptr<report::Report> boundChosenReport() = 0;
    virtual void exportChosen() = 0;
    // The pointer restored, "没有符合条件的记录！"; false, for readList to return.
    bool noRows(ui::WaitCursor& busy);

private:
    PrintFailure m_printFailure;
};

}  // namespace folium::zubo
