/*
 * Builds and runs the cataloguing-settings dialog, with a barcode-range tab and a duplicate-check
 * tab. The constructor creates the widgets and connects their signals, then calls Form_Load.
 * Form_Load reads the operator's stored settings and the server names, and fills the boxes.
 * Because the signals are already connected, each value it sets also passes through the click
 * handlers into the session. Command1_Click gathers the raw box texts with the settings as read
 * and hands them to StoreCataloguingParams, which either accepts them or names the box at fault.
 * eventFilter limits the number boxes to digits and steers the Enter key.
 */
#include "bm_cs.h"

#include "cataloguing/forms/form_button.h"
#include "common/widgets/help_file.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include "cataloguing/catalog_save/cataloguing_params.h"
#include "common/db/db_error.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/editor/z39_client.h"
#include "cataloguing/routines/catalogue_session.h"
#include "zoom/diagnostic_text.h"
#include "zoom/zoom_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

// Takes the caption as UTF-8 because every caption passed here is a Chinese string literal in the
// source.
QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// Gives each box an object name so that it can be found by name, as "Text1_0" to "Text1_2",
// "Text2" and "Text3".
QLineEdit* textBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

// Qt::CustomizeWindowHint switches off the default title-bar buttons, so only the title and the
// close button remain; the fixed-size hint matches setFixedSize further down.
bm_cs::bm_cs(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("bm_cs"));
    // The help tells of its numbers before the first book is catalogued.
    ui::setHelpSection(*this, QStringLiteral("before-first-loan"));
    setWindowTitle(QStringLiteral("编目参数设置"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // ---- 条码分区设置 ----
    auto* barcodes = new QWidget(SSTab1);
    Label7 = label("注意：多台机同时编目请不要用同一用户登录本系统!", barcodes);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: red;"));
    // Starts checked, so the range frame is enabled; Form_Load unchecks it only when the stored
    // zdtm is exactly 0.
    Check2 = new QCheckBox(QStringLiteral("启用自动生成条码"), barcodes);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setChecked(true);
    Label5 = new QLabel(barcodes);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    FraRange = new QGroupBox(QStringLiteral("当前条码分区设置"), barcodes);
    FraRange->setObjectName(QStringLiteral("FraRange"));
    auto* range = new QGridLayout(FraRange);
    const char* captions[3] = {"开始号码：", "结束号码：", "当前号码："};
    for (int i = 0; i < 3; ++i) {
        Text1[i] = textBox(FraRange, QStringLiteral("Text1_%1").arg(i));
        // The filter lets eventFilter select the text on focus, refuse non-digit keys and handle
        // Enter for the three range boxes.
        Text1[i]->installEventFilter(this);
        range->addWidget(label(captions[i], FraRange), i, 0);
        range->addWidget(Text1[i], i, 1);
    }
    auto* options = new QGroupBox(QStringLiteral("条码选项"), barcodes);
    auto* optionLayout = new QVBoxLayout(options);
    Topt[0] = new QRadioButton(QStringLiteral("升序生成"), options);
    Topt[0]->setObjectName(QStringLiteral("Topt_0"));
    Topt[0]->setToolTip(QStringLiteral("启用自动生成条码号时升序生成条码号！"));
    Topt[0]->setChecked(true);
    Topt[1] = new QRadioButton(QStringLiteral("降序生成"), options);
    Topt[1]->setObjectName(QStringLiteral("Topt_1"));
    Topt[1]->setToolTip(QStringLiteral("启用自动生成条码号时降序生成条码号！"));
    optionLayout->addWidget(Topt[0]);
    optionLayout->addWidget(Topt[1]);
    auto* barcodeLayout = new QGridLayout(barcodes);
    barcodeLayout->addWidget(Label7, 0, 0, 1, 2);
    barcodeLayout->addWidget(Check2, 1, 0);
    barcodeLayout->addWidget(Label5, 1, 1);
    barcodeLayout->addWidget(FraRange, 2, 0);
    barcodeLayout->addWidget(options, 2, 1);
    SSTab1->addTab(barcodes, QStringLiteral("条码分区设置"));

    // ---- 书目查重设置 ----
    auto* duplicates = new QWidget(SSTab1);
    Check1 = new QCheckBox(QStringLiteral("启用异地查重"), duplicates);
    Check1->setObjectName(QStringLiteral("Check1"));
    FraServer = new QGroupBox(QStringLiteral("选择服务器"), duplicates);
    FraServer->setObjectName(QStringLiteral("FraServer"));
    // Starts disabled because Check1 starts unchecked; Check1_Click enables it when the box is
    // ticked, whether by the operator or by Form_Load.
    FraServer->setEnabled(false);
    Combo1 = new QComboBox(FraServer);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(150);
    CmdTst = catforms::commandButton(FraServer, "CmdTst", "测试(&T)");
    auto* serverLayout = new QHBoxLayout(FraServer);
    serverLayout->addWidget(label("服务器：", FraServer));
    serverLayout->addWidget(Combo1, 1);
    serverLayout->addWidget(CmdTst);
    Text2 = textBox(duplicates, QStringLiteral("Text2"));
    Text2->setText(QStringLiteral("100"));
    Text2->setToolTip(QStringLiteral("请输入1-1000的整数！"));
    Text2->installEventFilter(this);
    Text3 = textBox(duplicates, QStringLiteral("Text3"));
    Text3->setText(QStringLiteral("10"));
    // Three characters are enough for the largest allowed count, "100".
    Text3->setMaxLength(3);
    Text3->setToolTip(QStringLiteral("请输入1-100的整数！"));
    Text3->installEventFilter(this);
    auto* dupLayout = new QGridLayout(duplicates);
    dupLayout->addWidget(Check1, 0, 0, 1, 2);
    dupLayout->addWidget(FraServer, 1, 0, 1, 2);
    dupLayout->addWidget(label("本地查重记录数：", duplicates), 2, 0);
    dupLayout->addWidget(Text2, 2, 1);
    dupLayout->addWidget(label("异地查重记录数：", duplicates), 3, 0);
    dupLayout->addWidget(Text3, 3, 1);
    dupLayout->setRowStretch(4, 1);
    SSTab1->addTab(duplicates, QStringLiteral("书目查重设置"));

    Command1 = catforms::commandButton(this, "Command1", "确定(&O)");
    Command2 = catforms::commandButton(this, "Command2", "取消(&C)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    setFixedSize(4935 / 15 + 60, 3780 / 15 + 20);

    // These connections are made before Form_Load, so the values it loads run the same handlers.
    // For example, restoring a server position sets m_session.z39 through Combo1_Click.
    connect(Check1, &QCheckBox::toggled, this, &bm_cs::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &bm_cs::Check2_Click);
    // Only the first radio is connected: the two buttons are exclusive within their group box, so
    // choosing either one toggles Topt[0].
    connect(Topt[0], &QRadioButton::toggled, this, &bm_cs::Topt_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &bm_cs::Combo1_Click);
    connect(CmdTst, &QPushButton::clicked, this, &bm_cs::CmdTst_Click);
    connect(Command1, &QPushButton::clicked, this, &bm_cs::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &bm_cs::Command2_Click);

    Form_Load();
}

void bm_cs::Form_Load() {
    // For example, with barcodeLen 8 each range box accepts at most 8 characters, and a stored
    // "0000012345" is shown cut to "00000123".
    const int len = m_session.barcodeLen;
    Label5->setText(QStringLiteral("条码号由[%1]位数字组成").arg(len));
    catsave::StoredParams stored;
    QStringList servers;
    const bool read = ui::readAtOpening(*this, [&] {
        stored = catsave::LoadCataloguingParams(m_db, m_session.userId);
        servers = catsave::ServerNames(m_db);
    });
    // When reading fails, the dialog keeps its built-in defaults and m_asRead stays
    // default-constructed.
    if (!read) return;
    try {
        m_asRead = stored;
        const QVariant range[3] = {stored.tmh1, stored.tmh2, stored.tmh3};
        for (int i = 0; i < 3; ++i) {
            // A length of zero or less falls back to 32767, the QLineEdit default, so the box is
            // effectively unlimited.
            Text1[i]->setMaxLength(len > 0 ? len : 32767);
            if (!range[i].isNull()) Text1[i]->setText(range[i].toString().left(len));
        }
        // A null or negative zdtm leaves the default tick in place; 0 unticks the box and any
        // positive value ticks it.
        if (!stored.zdtm.isNull() && stored.zdtm.toInt() >= 0) Check2->setChecked(stored.zdtm.toInt() != 0);
        // Signals are blocked while the list is filled, so the index changes made by addItems and
        // by setting index -1 never reach Combo1_Click and never look up a server.
        Combo1->blockSignals(true);
        Combo1->addItems(servers);
        Combo1->setCurrentIndex(-1);
        Combo1->blockSignals(false);
        Text2->setText(QString::number(m_session.maxRnt));
        Text3->setText(QString::number(m_session.zRnt));
        if (const auto choice = catsave::DecodeMserver(stored.mserver)) {
            Check1->setChecked(choice->remote);
            // A stored position past the end of the list throws. The catch then shows the failure,
            // and the direction radio is never set from the session.
            if (choice->position >= Combo1->count()) throw db::DbError(QStringLiteral("无效的属性值"));
            Combo1->setCurrentIndex(choice->position);
        }
        (m_session.barcodeStep == 1 ? Topt[0] : Topt[1])->setChecked(true);
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void bm_cs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the start box only when automatic barcodes are on; otherwise Qt's default
    // focus is kept.
    if (Check2->isChecked()) Text1[0]->setFocus();
}

void bm_cs::Check1_Click() {
    FraServer->setEnabled(Check1->isChecked());
    // Ticking the box again does not bring the host back; only a new choice in Combo1 reloads the
    // server into the session.
    if (!Check1->isChecked()) m_session.z39.host.clear();
}

void bm_cs::Check2_Click() {
    FraRange->setEnabled(Check2->isChecked());
    // The session changes immediately, so Cancel does not undo this change.
    m_session.autoBarcode = Check2->isChecked();
}

void bm_cs::Topt_Click() { m_session.barcodeStep = Topt[0]->isChecked() ? 1 : -1; }

void bm_cs::Combo1_Click() {
    try {
        // ServerAt yields nothing for an index with no server, such as -1, and m_session.z39 is
        // then left as it was.
        if (const auto server = catsave::ServerAt(m_db, Combo1->currentIndex())) m_session.z39 = *server;
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void bm_cs::CmdTst_Click() {
    // The wait cursor is restored on both the success path and the ZoomError path before any
    // message appears, so no message box shows under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const auto r = editor::Z39Test(m_session);
        QApplication::restoreOverrideCursor();
        // A notice and the success message can both appear, with the notice first.
        if (r.notice) ui::showNotice(*r.notice);
        if (r.value)
            ui::dialogs().info(QStringLiteral("[") + m_session.z39.name + QStringLiteral("]测试成功！"));
    } catch (const zoom::ZoomError& e) {
        QApplication::restoreOverrideCursor();
        ui::dialogs().info(QStringLiteral("测试错误：未安装系统插件！") + zoom::ZoomErrorText(e));
    }
}

void bm_cs::Command1_Click() {
    // The form carries raw texts, not numbers; StoreCataloguingParams does the checking. asRead
    // lets it store only what differs from what was read when the dialog opened.
    catsave::ParamsForm form;
    form.autoBarcode = Check2->isChecked();
    form.start = Text1[0]->text();
    form.end = Text1[1]->text();
    form.current = Text1[2]->text();
    form.remote = Check1->isChecked();
    form.serverIndex = Combo1->currentIndex();
    form.maxRnt = Text2->text();
    form.zRnt = Text3->text();
    form.asRead = m_asRead;
    const catsave::StoreResult r = catsave::StoreCataloguingParams(m_db, m_session, form);
    if (r.problem) {
        // After the warning, focus moves to the faulty box. For the server, the second tab (index
        // 1) is brought forward first, because Combo1 lives there.
        ui::dialogs().warning(r.problem->message);
        switch (r.problem->box) {
        case catsave::ParamBox::Start: Text1[0]->setFocus(); break;
        case catsave::ParamBox::End: Text1[1]->setFocus(); break;
        case catsave::ParamBox::Current: Text1[2]->setFocus(); break;
        case catsave::ParamBox::Server:
            SSTab1->setCurrentIndex(1);
            Combo1->setFocus();
            break;
        }
        return;
    }
    // On a store failure the dialog stays open, so the operator can retry or cancel.
    if (r.failure) {
        ui::showNotice(*r.failure);
        return;
    }
    accept();
}

void bm_cs::Command2_Click() { reject(); }

bool bm_cs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The call is queued so that selectAll runs after the box has handled the focus event
        // itself. A direct call could be undone by that handling, for example when a mouse click
        // places the cursor. Returning false lets the event reach the box.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString text = key->text();
    // Keys without printable text, such as Backspace, Delete or the arrow keys, count as not typed
    // and pass through to the box.
    const bool typed = !text.isEmpty() && text.at(0).isPrint();
    const bool digit = typed && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
    for (int i = 0; i < 3; ++i) {
        if (watched != Text1[i]) continue;
        if (enter) {
            // Enter is accepted only at the exact barcode length. With barcodeLen 8, "12345678"
            // moves on, while "1234" only beeps. In the current box (index 2), Enter presses OK.
            if (Text1[i]->text().size() == m_session.barcodeLen) {
                if (i < 2)
                    Text1[i + 1]->setFocus();
                else
                    Command1->click();
            } else {
                QApplication::beep();
            }
            return true;
        }
        // A printable non-digit is refused with a beep and never reaches the box; digits and
        // editing keys pass through.
        if (typed && !digit) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    // The count boxes silently swallow printable non-digits, with no beep, and let Enter and
    // editing keys through. The range boxes never reach this line because the loop returns for
    // them.
    if (watched == Text2 || watched == Text3) return typed && !digit;
    return false;
}

}  // namespace folium::zubo
