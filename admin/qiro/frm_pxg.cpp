/*
 * Offers five independent bulk changes, each in a frame of its own: copy status, holding location
 * by old location or by barcode range, reader unit, card expiry, and deleting or cancelling
 * readers by unit or status. Form_Load fills the location, unit and status combos through
 * SetCombo. Each button first rejects input that would change nothing, asks for confirmation, then
 * runs the upkeep call through runChange. runChange shows the wait cursor and turns any exception
 * into a message that starts with that frame's prefix. Some buttons disable themselves after a
 * success and are enabled again when items are chosen in their combos.
 */
#include "frm_pxg.h"

#include "qiro_grid.h"
#include "set_combo.h"

#include "admin/upkeep/batch_changes.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/wait_cursor.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/typed_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {

// A shared tooltip for the old and new unit boxes.
const char kUnitTip[] = "例如：旧单位中输入　“一”　新单位中输入　“二”　点击修改即可将整个一年级改为二年级。";

// Runs one change: the hourglass while it runs, the failure after `prefix`.
template <typename F>
bool runChange(const QString& prefix, F&& change) {
    // The wait cursor covers only the change itself; release drops it before the failure message
    // is shown.
    ui::WaitCursor wait;
    try {
        change();
        return true;
    } catch (const std::exception& e) {
        wait.release();
        // An empty prefix, as the expiry change uses, shows the description alone. The function
        // returns true only when change returned without throwing.
        ui::dialogs().info(prefix + folium::describe(e));
        return false;
    }
}

bool ask(const char* question) { return ui::dialogs().askYesNo(QString::fromUtf8(question)); }

}  // namespace

frm_pxg::frm_pxg(const QString& connectString, db::Database& db, QWidget* parent)
    : QDialog(parent), m_connectString(connectString), m_db(db) {
    setObjectName(QStringLiteral("frm_pxg"));
    setWindowTitle(QStringLiteral("数据批修改"));
    setModal(true);
    // Editable combos accept typed values as well as listed ones; the non-editable ones only take
    // items from their list.
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setMinimumWidth(140);
        return c;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons are not auto-default, so focusing one does not let Enter in another box press
        // it.
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    auto frame = [this](const char* caption) {
        auto* g = new QGroupBox(QString::fromUtf8(caption), this);
        return g;
    };

    CmbOs = combo("CmbOs", true);
    CmbNs = combo("CmbNs", true);
    CmdCs = button("CmdCs", "修改(&S)");
    QGroupBox* status = frame("调整图书状态");
    auto* statusForm = new QHBoxLayout(status);
    statusForm->addWidget(new QLabel(QStringLiteral("原状态："), status));
    statusForm->addWidget(CmbOs);
    statusForm->addWidget(new QLabel(QStringLiteral("新状态："), status));
    statusForm->addWidget(CmbNs);
    statusForm->addWidget(CmdCs);

    cmb1 = combo("cmb1", false);
    cmb2 = combo("cmb2", false);
    Check1 = new QCheckBox(QStringLiteral("按条码范围"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    cmdcz = button("cmdcz", "修改(&M)");
    // The location button starts disabled, and locationChosen enables it once the two chosen
    // locations differ.
    cmdcz->setEnabled(false);
    QGroupBox* location = frame("修改馆藏地址");
    auto* locationGrid = new QGridLayout(location);
    locationGrid->addWidget(new QLabel(QStringLiteral("旧馆藏："), location), 0, 0);
    locationGrid->addWidget(cmb1, 0, 1);
    locationGrid->addWidget(new QLabel(QStringLiteral("新馆藏："), location), 0, 2);
    locationGrid->addWidget(cmb2, 0, 3);
    locationGrid->addWidget(Check1, 1, 0);
    locationGrid->addWidget(new QLabel(QStringLiteral("从"), location), 1, 1, Qt::AlignRight);
    locationGrid->addWidget(Text1, 1, 2);
    locationGrid->addWidget(new QLabel(QStringLiteral("到"), location), 1, 3);
    locationGrid->addWidget(Text2, 1, 4);
    locationGrid->addWidget(cmdcz, 0, 4);

    cmb3 = combo("cmb3", true);
    cmb4 = combo("cmb4", true);
    cmb3->setToolTip(QString::fromUtf8(kUnitTip));
    cmb4->setToolTip(QString::fromUtf8(kUnitTip));
    cmddw = button("cmddw", "修改(&N)");
    QGroupBox* unit = frame("修改读者单位 ");
    auto* unitRow = new QHBoxLayout(unit);
    unitRow->addWidget(new QLabel(QStringLiteral("旧单位："), unit));
    unitRow->addWidget(cmb3);
    unitRow->addWidget(new QLabel(QStringLiteral("新单位："), unit));
    unitRow->addWidget(cmb4);
    unitRow->addWidget(cmddw);

    // Both expiry pickers start at fixed dates rather than at today.
    dtpk1 = new QDateEdit(QDate(2008, 6, 30), this);
    dtpk1->setObjectName(QStringLiteral("dtpk1"));
    dtpk2 = new QDateEdit(QDate(2010, 6, 30), this);
    dtpk2->setObjectName(QStringLiteral("dtpk2"));
    for (QDateEdit* d : {dtpk1, dtpk2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    cmdyxq = button("cmdyxq", "修改(&O)");
    QGroupBox* expiry = frame("修改读者证有效期 ");
    auto* expiryRow = new QHBoxLayout(expiry);
    expiryRow->addWidget(new QLabel(QStringLiteral("旧有效期："), expiry));
    expiryRow->addWidget(dtpk1);
    expiryRow->addWidget(new QLabel(QStringLiteral("新有效期："), expiry));
    expiryRow->addWidget(dtpk2);
    expiryRow->addWidget(cmdyxq);

    Option1 = new QRadioButton(QStringLiteral("读者单位："), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("读者证状态："), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    cmb5 = combo("cmb5", false);
    Combo1 = combo("Combo1", true);
    // Combo1 is editable and holds four preset card statuses, starting at the first one; cmdsc
    // uses whatever text it holds.
    Combo1->addItems({QStringLiteral("注销"), QStringLiteral("停用"), QStringLiteral("挂失"), QStringLiteral("有效")});
    Combo1->setEditText(QStringLiteral("注销"));
    cmdsc = button("cmdsc", "删除(&D)");
    Command1 = button("Command1", "注销(&Z)");
    cmdgb = button("cmdgb", "关闭(&C)");
    QGroupBox* removal = frame("读者记录批删除");
    auto* removalGrid = new QGridLayout(removal);
    removalGrid->addWidget(Option1, 0, 0);
    removalGrid->addWidget(cmb5, 0, 1);
    removalGrid->addWidget(cmdsc, 0, 2);
    removalGrid->addWidget(Option2, 1, 0);
    removalGrid->addWidget(Combo1, 1, 1);
    removalGrid->addWidget(Command1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* g : {status, location, unit, expiry, removal}) layout->addWidget(g);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdgb);
    layout->addLayout(bottom);

    // The boxes whose text selects the rows take no more than the column they
    // are compared with holds; the new values are written, not compared.
    ui::fitToColumn(CmbOs, QStringLiteral("scxx"), QStringLiteral("zt"));
    for (QLineEdit* barcode : {Text1, Text2}) ui::fitToColumn(barcode, QStringLiteral("scxx"), QStringLiteral("tmh"));
    ui::fitToColumn(cmb3, QStringLiteral("reader"), QStringLiteral("dzdw"));
    ui::fitToColumn(Combo1, QStringLiteral("reader"), QStringLiteral("zt"));

    ui::selectAllOnEntry(Text1);
    ui::selectAllOnEntry(Text2);
    ui::onEnterKey(Text1, [this] { Text1_Enter(); });
    ui::onEnterKey(Text2, [this] { Text2_Enter(); });
    connect(CmdCs, &QPushButton::clicked, this, [this] { CmdCs_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(cmb1, &QComboBox::activated, this, [this] { locationChosen(); });
    connect(cmb2, &QComboBox::activated, this, [this] { locationChosen(); });
    connect(cmdcz, &QPushButton::clicked, this, [this] { cmdcz_Click(); });
    connect(cmb3, &QComboBox::activated, this, [this] { unitChosen(); });
    connect(cmb4, &QComboBox::activated, this, [this] { unitChosen(); });
    connect(cmddw, &QPushButton::clicked, this, [this] { cmddw_Click(); });
    connect(cmdyxq, &QPushButton::clicked, this, [this] { cmdyxq_Click(); });
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(cmb5, &QComboBox::activated, this, [this] { cmb5_Chosen(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Chosen(); });
    connect(cmdsc, &QPushButton::clicked, this, [this] { cmdsc_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdgb, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_pxg::Form_Load() {
    // Each old and new pair is filled from the same list code, so both boxes offer the same items.
    // The result of readAtOpening is ignored, so the dialog carries on even when reading fails.
    ui::readAtOpening(*this, [this] {
        SetCombo(cmb1, m_connectString, QStringLiteral("gcdz"));
        SetCombo(cmb2, m_connectString, QStringLiteral("gcdz"));
        SetCombo(cmb3, m_connectString, QStringLiteral("dzdw"));
        SetCombo(cmb4, m_connectString, QStringLiteral("dzdw"));
        SetCombo(cmb5, m_connectString, QStringLiteral("dzdw"));
        SetCombo(CmbOs, m_connectString, QStringLiteral("gczt"));
        SetCombo(CmbNs, m_connectString, QStringLiteral("gczt"));
    });
}

void frm_pxg::CmdCs_Click() {
    const QString oldStatus = CmbOs->currentText();
    const QString newStatus = CmbNs->currentText();
    // The same-status check comes before the emptiness check, so two empty boxes get the
    // same-status message.
    if (oldStatus == newStatus) {
        ui::dialogs().info(QStringLiteral("图书状态相同，无法修改!"));
        return;
    }
    // An empty old status would name no copy: nothing to change.
    if (oldStatus.isEmpty()) {
        ui::dialogs().info(QStringLiteral("原状态不能为空!"));
        CmbOs->setFocus();
        return;
    }
    if (!ask("您确认需要修改图书状态吗？")) return;
    int changed = 0;
    // changed is the count returned by changeCopyStatus, and it is reported only when no exception
    // was thrown.
    if (runChange(QStringLiteral("修改图书状态错误："),
                  [&] { changed = upkeep::changeCopyStatus(m_db, oldStatus, newStatus); }))
        ui::dialogs().info(upkeep::copiesChangedMessage(upkeep::CopyChange::Status, changed));
}

void frm_pxg::Check1_Click() {
    const bool range = Check1->isChecked();
    // The range boxes are enabled only while the checkbox is ticked, and focus goes to the first
    // field of the chosen mode.
    Text1->setEnabled(range);
    Text2->setEnabled(range);
    if (range) Text1->setFocus();
    else cmb1->setFocus();
}

void frm_pxg::locationChosen() {
    // This only enables the button: choosing equal items later does not disable it again.
    if (cmb1->currentText() != cmb2->currentText()) cmdcz->setEnabled(true);
}

void frm_pxg::Text1_Enter() {
    // Copies the start barcode into the end box, so pressing Enter twice gives a one-barcode
    // range.
    Text2->setText(Text1->text());
    Text2->setFocus();
}

void frm_pxg::Text2_Enter() {
    // Focus moves on only when the location button is enabled.
    if (cmdcz->isEnabled()) cmdcz->setFocus();
}

void frm_pxg::cmdcz_Click() {
    const bool byRange = Check1->isChecked();
    const QString newLocation = cmb2->currentText();
    if (byRange) {
        // Both boxes are trimmed in place, so the range check, the change and the visible text all
        // use the same value.
        Text1->setText(Text1->text().trimmed());
        Text2->setText(Text2->text().trimmed());
        // checkBarcodeRange returns nothing for an acceptable range, or a refusal that holds the
        // message and the field to focus.
        if (const auto refusal = upkeep::checkBarcodeRange(Text1->text(), Text2->text())) {
            ui::dialogs().info(refusal->message);
            (refusal->focus == upkeep::RangeField::Start ? Text1 : Text2)->setFocus();
            return;
        }
    } else if (cmb1->currentText() == newLocation) {
        ui::dialogs().info(QStringLiteral("馆藏地址相同，无法修改!"));
        return;
    }
    if (!ask("您确认需要修改馆藏地址吗？")) return;
    int changed = 0;
    const bool done = runChange(QStringLiteral("修改藏址错误："), [&] {
        // changeLocationByRange takes the new location and the trimmed barcodes; changeLocation
        // takes the old and new locations.
        changed = byRange ? upkeep::changeLocationByRange(m_db, newLocation, Text1->text(), Text2->text())
                          : upkeep::changeLocation(m_db, cmb1->currentText(), newLocation);
    });
    if (!done) return;
    ui::dialogs().info(upkeep::copiesChangedMessage(upkeep::CopyChange::Location, changed));
    // The button is disabled only after a change that touched at least one copy; with zero changed
    // it stays enabled. Choosing differing locations enables it again.
    if (changed > 0) cmdcz->setEnabled(false);
}

void frm_pxg::unitChosen() {
    // This only ever enables cmddw; the equality check in cmddw_Click is what refuses equal units.
    if (cmb3->currentText() != cmb4->currentText()) cmddw->setEnabled(true);
}

void frm_pxg::cmddw_Click() {
    const QString oldUnit = cmb3->currentText();
    const QString newUnit = cmb4->currentText();
    if (oldUnit == newUnit) {
        ui::dialogs().info(QStringLiteral("读者单位相同，无法修改!"));
        return;
    }
    if (!ask("您确认需要修改读者单位吗？")) return;
    // The unit change reports no count; success shows a fixed message.
    if (runChange(QStringLiteral("修改读者单位错误："), [&] { upkeep::changeReaderUnit(m_db, oldUnit, newUnit); }))
        ui::dialogs().info(QStringLiteral("读者单位修改成功!"));
}

void frm_pxg::cmdyxq_Click() {
    // dtpk1 is passed as the old date and dtpk2 as the new one, and equal dates are refused before
    // the question is asked.
    if (dtpk1->date() == dtpk2->date()) {
        ui::dialogs().info(QStringLiteral("读者证有效期相同，无法修改!"));
        return;
    }
    if (!ask("您确认需要修改读者证有效期吗？")) return;
    if (runChange(QString(), [&] { upkeep::changeExpiry(m_db, dtpk1->date(), dtpk2->date()); }))
        ui::dialogs().info(QStringLiteral("读者证有效期修改成功!"));
}

void frm_pxg::Option1_Click() {
    Option1->setChecked(true);
    // Command1 cancels readers by unit, so it is enabled for the unit option and disabled for the
    // status option.
    Command1->setEnabled(true);
}

void frm_pxg::Option2_Click() {
    Option2->setChecked(true);
    Command1->setEnabled(false);
}

void frm_pxg::cmb5_Chosen() {
    // Choosing a unit enables both reader buttons again after an earlier success disabled them.
    cmdsc->setEnabled(true);
    Command1->setEnabled(true);
}

// Choosing a status enables only the delete button again.
void frm_pxg::Combo1_Chosen() { cmdsc->setEnabled(true); }

void frm_pxg::cmdsc_Click() {
    // Unit is the default selection, and the status branch switches it.
    upkeep::ReaderSelection by = upkeep::ReaderSelection::Unit;
    QString value;
    if (Option1->isChecked()) {
        // In unit mode the value is the unit box text, taken as it is; only the status branch
        // refuses blank text.
        value = cmb5->currentText();
        if (!ui::dialogs().askYesNo(QStringLiteral("您确认需要删除[") + value + QStringLiteral("]所有读者资料吗？"))) return;
    } else {
        by = upkeep::ReaderSelection::Status;
        value = Combo1->currentText();
        if (value.trimmed().isEmpty()) {
            ui::dialogs().info(QStringLiteral("读者证状态错误！"));
            Combo1->setFocus();
            return;
        }
        if (!ui::dialogs().askYesNo(QStringLiteral("您确认需要删除所有读者证状态为[") + value +
                                    QStringLiteral("]的读者资料吗？")))
            return;
    }
    upkeep::DeletionResult result;
    // result is filled only when deleteReaders succeeds, and deletionMessage turns it into the
    // report.
    if (!runChange(QStringLiteral("读者批删除错误："), [&] { result = upkeep::deleteReaders(m_db, by, value); })) return;
    ui::dialogs().info(upkeep::deletionMessage(result));
    // The delete button stays disabled after a success until cmb5 or Combo1 is chosen again.
    cmdsc->setEnabled(false);
}

void frm_pxg::Command1_Click() {
    // This always uses the unit box text, whichever option is selected.
    const QString unit = cmb5->currentText();
    if (!ui::dialogs().askYesNo(QStringLiteral("您确认需要注销[") + unit + QStringLiteral("]所有读者资料吗？"))) return;
    // A cancellation failure is reported with the same prefix as the batch deletion.
    if (!runChange(QStringLiteral("读者批删除错误："), [&] { upkeep::cancelReaders(m_db, unit); })) return;
    ui::dialogs().info(QStringLiteral("读者批注销成功!"));
    // Command1 is enabled again by choosing a unit or clicking the unit option.
    Command1->setEnabled(false);
}

}  // namespace folium::qiro
