/*
 * Dialog for choosing the copies whose spine labels, or label list, are printed. The radio options
 * choose the print type and the selection method, and chooseBarcodes or chooseDates shows the
 * matching range frame. Command1_Click checks the visible range, calls printbytmh or printbydate
 * through the procedure registry with the flag from printFlag, and hands any rows it gets to
 * SetReport with the session's label parameters and the shared program printer. An event filter
 * limits the barcode boxes to digits and turns Enter into moving on to the next control.
 */
#include "frm_bmdy.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/labels/label_routines.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/zubo/frm_prtset.h"
#include "cataloguing/zubo/ndrp.h"
#include "cataloguing/zubo/pending_grid.h"
#include "cataloguing/zubo/program_printer.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/wait_cursor.h"
#include "common/db/guard/procedures.h"
#include "common/db/guard/recordset.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

const QString kInputTitle = QStringLiteral("输入提示");

// Makes a radio button with an object name; buttons with the same parent group box are mutually
// exclusive.
QRadioButton* option(QWidget* parent, const char* name, const char* caption) {
    auto* o = new QRadioButton(QString::fromUtf8(caption), parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

}  // namespace

// A fixed-size dialog with a title bar and a close button only.
frm_bmdy::frm_bmdy(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("frm_bmdy"));
    setWindowTitle(QStringLiteral("书标打印"));

    auto* kind = new QGroupBox(QStringLiteral("打印类型"), this);
    Option1 = option(kind, "Option1", "书标");
    Option1->setChecked(true);
    Option2 = option(kind, "Option2", "书标清单(在书标纸背面打印)");
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(Option1);
    kindLayout->addWidget(Option2);

    auto* way = new QGroupBox(QStringLiteral("选择方式"), this);
    Option3 = option(way, "Option3", "按条码号");
    Option3->setChecked(true);
    Option4 = option(way, "Option4", "按日期打印");
    Option5 = option(way, "Option5", "强制打印");
    Option5->setToolTip(QStringLiteral("如果要重复打印书标请选择强制打印"));
    auto* wayLayout = new QHBoxLayout(way);
    wayLayout->addWidget(Option3);
    wayLayout->addWidget(Option4);
    wayLayout->addWidget(Option5);

    FraTmh = new QGroupBox(QStringLiteral("数据范围"), this);
    FraTmh->setObjectName(QStringLiteral("FraTmh"));
    Text1 = new QLineEdit(FraTmh);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(FraTmh);
    Text2->setObjectName(QStringLiteral("Text2"));
    auto* tmhLayout = new QGridLayout(FraTmh);
    tmhLayout->addWidget(new QLabel(QStringLiteral("条码号从："), FraTmh), 0, 0);
    tmhLayout->addWidget(Text1, 0, 1);
    tmhLayout->addWidget(new QLabel(QStringLiteral("到："), FraTmh), 1, 0);
    tmhLayout->addWidget(Text2, 1, 1);

    FraDate = new QGroupBox(QStringLiteral("数据范围"), this);
    FraDate->setObjectName(QStringLiteral("FraDate"));
    DTPk1 = new QDateEdit(FraDate);
    DTPk1->setObjectName(QStringLiteral("DTPk1"));
    DTPk1->setCalendarPopup(true);
    DTPk1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPk2 = new QDateEdit(FraDate);
    DTPk2->setObjectName(QStringLiteral("DTPk2"));
    DTPk2->setCalendarPopup(true);
    DTPk2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Combo1 = new QComboBox(FraDate);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    auto* dateLayout = new QGridLayout(FraDate);
    dateLayout->addWidget(new QLabel(QStringLiteral("编目日期起："), FraDate), 0, 0);
    dateLayout->addWidget(DTPk1, 0, 1);
    dateLayout->addWidget(new QLabel(QStringLiteral("编目日期止："), FraDate), 1, 0);
    dateLayout->addWidget(DTPk2, 1, 1);
    dateLayout->addWidget(new QLabel(QStringLiteral("操　作　员："), FraDate), 2, 0);
    dateLayout->addWidget(Combo1, 2, 1);
    // The date frame starts hidden, matching Option3 being checked.
    FraDate->hide();

    Command1 = catforms::commandButton(this, "Command1", "打印(&P)");
    CmdAds = catforms::commandButton(this, "CmdAds", "设置(&S)");
    Command2 = catforms::commandButton(this, "Command2", "关闭(&C)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(CmdAds);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addWidget(way);
    layout->addWidget(FraTmh);
    layout->addWidget(FraDate);
    layout->addLayout(buttons);
    // A fixed size constraint makes the dialog resize when one range frame is swapped for the
    // other.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Combo1)})
        w->installEventFilter(this);
    for (QLineEdit* box : {Text1, Text2}) ui::selectAllOnEntry(box, ui::LateSelect::Always);
    connect(Option3, &QRadioButton::clicked, this, &frm_bmdy::chooseBarcodes);
    // Forced printing also selects by barcode range, so it shows the same frame as Option3.
    connect(Option5, &QRadioButton::clicked, this, &frm_bmdy::chooseBarcodes);
    connect(Option4, &QRadioButton::clicked, this, &frm_bmdy::chooseDates);
    connect(Command1, &QPushButton::clicked, this, &frm_bmdy::Command1_Click);
    connect(CmdAds, &QPushButton::clicked, this, &frm_bmdy::CmdAds_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load sets the boxes' maximum length, so it must run after they exist.
    Form_Load();
}

void frm_bmdy::Form_Load() {
    ui::readAtOpening(*this, [this] {
        Combo1->addItems(cat::FillUserCombo(m_db));
        // A notice from loading the label parameters is shown, and loading carries on.
        if (const auto notice = cat::GetBqcs(m_db, m_session.labelParams)) ui::showNotice(*notice);
        Text1->setMaxLength(m_session.barcodeLen);
        Text2->setMaxLength(m_session.barcodeLen);
    });
}

void frm_bmdy::chooseBarcodes() {
    FraTmh->show();
    FraDate->hide();
    Text1->setFocus();
}

void frm_bmdy::chooseDates() {
    FraTmh->hide();
    FraDate->show();
    // The date range defaults to the day before today through today.
    const QDate today = platform::clock().today();
    DTPk1->setDate(today.addDays(-1));
    DTPk2->setDate(today);
    DTPk1->setFocus();
}

int frm_bmdy::printFlag() const {
    // list is true exactly when Option2 is chosen.
    const bool list = !Option1->isChecked();
    // Option3, Option4 and Option5 share one group, so the forced flags only come with barcode
    // selection and date selection always gets Normal or NormalList.
    if (Option5->isChecked()) return list ? int(labels::LabelFlag::ForcedList) : int(labels::LabelFlag::Forced);
    return list ? int(labels::LabelFlag::NormalList) : int(labels::LabelFlag::Normal);
}

void frm_bmdy::Command1_Click() {
    // The busy cursor is released before every message box and before the report is shown, so the
    // operator never answers a dialog under a wait cursor.
    ui::WaitCursor busy;
    try {
        db::ResultTable chosen;
        db::ProcedureRegistry& routines = db::ProcedureRegistry::instance();
        if (Option4->isChecked()) {
            // Equal dates pass; only a start date later than the end date is refused.
            if (DTPk1->date() > DTPk2->date()) {
                busy.release();
                ui::dialogs().messageBox(QStringLiteral("起始日期必须小于终止日期，请重新输入！"), kInputTitle,
                                         ui::Icon::Information);
                DTPk1->setFocus();
                return;
            }
            // An empty operator gives "%"; otherwise the name is wrapped, e.g. 张 becomes "%张%".
            const QString name = Combo1->currentText().isEmpty() ? QStringLiteral("%")
                                                                 : QStringLiteral("%") + Combo1->currentText() + u'%';
            chosen = routines.call(m_db, QStringLiteral("printbydate"),
                                   {{QStringLiteral("@rq1"), DTPk1->date()},
                                    {QStringLiteral("@rq2"), DTPk2->date()},
                                    {QStringLiteral("@name"), name},
                                    {QStringLiteral("@flag"), printFlag()}});
        } else {
            // Both boxes must hold exactly barcodeLen characters, and the first box that does not
            // gets the focus.
            const QString length = QStringLiteral("条码号应为%1位数，请重新输入！").arg(m_session.barcodeLen);
            for (QLineEdit* box : {Text1, Text2})
                if (box->text().size() != m_session.barcodeLen) {
                    busy.release();
                    ui::dialogs().messageBox(length, kInputTitle, ui::Icon::Information);
                    box->setFocus();
                    return;
                }
            // Both texts have the same length, so string order equals numeric order for digit
            // strings; equal barcodes pass and select one copy.
            if (Text1->text() > Text2->text()) {
                busy.release();
                ui::dialogs().messageBox(QStringLiteral("起始条码号必须小于终止条码号，请重新输入！"), kInputTitle,
                                         ui::Icon::Information);
                Text1->setFocus();
                return;
            }
            chosen = routines.call(m_db, QStringLiteral("printbytmh"),
                                   {{QStringLiteral("@tmh1"), Text1->text()},
                                    {QStringLiteral("@tmh2"), Text2->text()},
                                    {QStringLiteral("@flag"), printFlag()}});
        }
        // An empty result shows a notice and prints nothing.
        if (chosen.rowCount() == 0) {
            busy.release();
            ui::dialogs().info(QStringLiteral("没有符合条件的记录！"));
            return;
        }
        busy.release();
        SetReport(db::Recordset::fromTable(chosen), m_session.labelParams, &programPrinter());
    } catch (const std::exception& e) {
        busy.release();
        ui::showFailure(e);  // reported, not passed over in silence
    }
}

void frm_bmdy::CmdAds_Click() {
    // The settings dialog lives on the stack and is closed before this returns.
    frm_prtset settings(m_session, m_db, this);
    ui::execRead(settings);
}

bool frm_bmdy::eventFilter(QObject* watched, QEvent* event) {
    // Any key press in the combo moves the focus to Print; returning false still lets the combo
    // handle the key.
    if (watched == Combo1) {
        if (event->type() == QEvent::KeyPress) Command1->setFocus();
        return false;
    }
    // The other watched objects are Text1 and Text2.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return false;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter moves on only when the barcode is complete, Text1 to Text2 and Text2 to Print;
    // otherwise it beeps. It is swallowed either way.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (box->text().size() == m_session.barcodeLen) {
            (box == Text1 ? static_cast<QWidget*>(Text2) : static_cast<QWidget*>(Command1))->setFocus();
        } else {
            QApplication::beep();
        }
        return true;
    }
    // Backspace, keys with no printable text (arrows, Delete), Ctrl shortcuts and digits pass
    // through; any other printable character beeps and is dropped.
    if (key->key() == Qt::Key_Backspace) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)) return false;
    if (text.at(0) >= u'0' && text.at(0) <= u'9') return false;
    QApplication::beep();
    return true;
}

}  // namespace folium::zubo
