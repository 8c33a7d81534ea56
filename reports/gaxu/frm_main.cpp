/*
 * Builds and drives the report centre's main window. The constructor places the menus, the
 * parameter row and the report list at design positions. Form_Load fills the status panels, units
 * and reports, then records that layout, which each later client resize rescales. A double-click
 * checks the parameters, runs the query, builds a fresh report from the design, lays it out, binds
 * the rows and shows it, keeping it in m_drp until the next run. Number boxes accept keys only
 * through numberKey.
 */
#include "frm_main.h"

#include "drp_report.h"
#include "report_list_view.h"

#include "reports/routines/report_layouts.h"
#include "reports/routines/report_run.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/forms/frm_xgmm.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/main_window_parts.h"
#include "common/widgets/wait_cursor.h"
#include "common/widgets/typed_search.h"
#include "marcbatch/forms/form_resize.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace folium::gaxu {

namespace {

// Tlbr_ButtonClick looks a button's key up here through keyEntry and runs the entry it names; "lb"
// has no button and runs only from the menu.
const QList<ui::ToolbarKeyTable> kKeys = {
    {"dtb", "大图标", "大图标", "dtb", "大"},         {"xtb", "小图标", "小图标", "xtb", "小"},
    {"xxzl", "详细资料", "详细资料", "xxzl", "详"},   {"sx", "刷新报表", "刷新", "sx", "刷"},
    {"xgmm", "修改密码", "修改密码", "xgmm", "密"},   {"gyxt", "系统帮助", "系统帮助", "gyxt", "助"},
    {"tcxt", "退出系统", "退出系统", "tcxt", "退"},
};

// The client area as designed; every resize scales the controls from it.
constexpr int kClientWidth = 1000;
// Form_Load resizes the client to this size before saving the layout, so scaling always starts
// from 1000 by 600, whatever the window's size at load.
constexpr int kClientHeight = 600;

// The menus are the form's own (below); the frame gives the toolbar and the status bar.
ui::ProgramFrameLayout gaxuFrame() {
    ui::ProgramFrameLayout frame{QStringLiteral("报表中心"), QString::fromUtf8(kLeaveQuestion), {},
                                QStringLiteral("表"), QColor(0x8a, 0x4b, 0x2a)};
    frame.keys = kKeys;
    // Three status panels; the constructor copies them into stb, which Form_Load fills with the
    // operator's login.
    frame.panels = {200, 200, 200};
    frame.standardSize = false;
    return frame;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, 60, 22);
    return label;
}

}  // namespace

frm_main::frm_main(GaxuSession& session, db::Database& db, QWidget* parent)
    : ProgramFrame(gaxuFrame(), {db, oplog::LogProgram::ReportCentre, session.operatorName},
                   [this](const QString& name) { runEntry(name); },
                   [this](const QString& key) { Tlbr_ButtonClick(key); }, parent),
      m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_main"));

    QMenu* xt = addProgramMenu(QStringLiteral("xt"), QStringLiteral("操作(&S)"));
    addEntry(*xt, QStringLiteral("tcxt"), QStringLiteral("退出系统"), {}, [this] { runEntry(QStringLiteral("tcxt")); });
    QMenu* ck = addProgramMenu(QStringLiteral("ck"), QStringLiteral("查看(&V)"));
    const struct {
        const char* name;
        const char* caption;
    } views[] = {{"dtb", "大图标"}, {"xtb", "小图标"}, {"lb", "列表"}, {"xxzl", "详细资料"}};
    for (const auto& v : views) {
        const QString name = QString::fromLatin1(v.name);
        addEntry(*ck, name, QString::fromUtf8(v.caption), {}, [this, name] { runEntry(name); });
    }
    ck->addSeparator()->setObjectName(QStringLiteral("aaa"));
    addEntry(*ck, QStringLiteral("sx"), QStringLiteral("刷新"), {}, [this] { runEntry(QStringLiteral("sx")); });
    QMenu* bz = addProgramMenu(QStringLiteral("bz"), QStringLiteral("帮助(&H)"));
    addEntry(*bz, QStringLiteral("gyxt"), QStringLiteral("关于系统"), {}, [this] { runEntry(QStringLiteral("gyxt")); });
    for (int i = 0; i < 3; ++i) stb[i] = panels()[i];

    // The parameters in one row inside their frame, the report list below.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->resize(kClientWidth, kClientHeight);
    setCentralWidget(m_client);
    auto* frame = new QGroupBox(QStringLiteral("报表参数"), m_client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(10, 8, 980, 70);
    auto datePicker = [frame](const char* name, const char* tip, int left) {
        auto* picker = new QDateEdit(frame);
        picker->setObjectName(QString::fromLatin1(name));
        picker->setToolTip(QString::fromUtf8(tip));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setGeometry(left, 30, 120, 26);
        return picker;
    };
    caption(frame, QStringLiteral("开始日期"), 12, 32);
    dtpk1 = datePicker("dtpk1", "选择待查询的开始日期", 74);
    caption(frame, QStringLiteral("结束日期"), 206, 32);
    dtpk2 = datePicker("dtpk2", "选择待查询的结束日期", 268);
    // Each number box sends its events to this form, so eventFilter can hand its key presses to
    // numberKey.
    auto numberBox = [this, frame](const char* name, int left) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(QStringLiteral("输入待查询的图书条码号或读者证号"));
        box->setGeometry(left, 30, 120, 26);
        box->installEventFilter(this);
        ui::selectAllOnEntry(box);
        return box;
    };
    caption(frame, QStringLiteral("开始号码"), 400, 32);
    Text1 = numberBox("Text1", 462);
    caption(frame, QStringLiteral("结束号码"), 594, 32);
    Text2 = numberBox("Text2", 656);
    caption(frame, QStringLiteral("读者单位"), 788, 32);
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("选择待查询的读者单位"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setGeometry(850, 30, 120, 26);
    // The unit typed takes no more than a reader's unit holds.
    ui::fitToColumn(Combo1, reports::unitColumn());

    lv = new ReportListView(m_client);
    lv->setGeometry(10, 86, 980, 504);
    lv->activated = [this] { lv_DblClick(); };
    // Resizes of the client reach eventFilter, which scales the controls only once Form_Load has
    // set m_layoutSaved.
    m_client->installEventFilter(this);
    resize(1000, 700);
}

frm_main::~frm_main() = default;

void frm_main::Form_Load() {
    loadFrame([this] {
        ui::showOperatorLogin(*stb[0], *stb[1], *stb[2], m_session.operatorName, platform::clock().now());
        fill_dzdw(*Combo1);
        load_bb();
    });
    // After loading, the client goes back to the design size and the stacked views are placed
    // before the layout is saved. The flag is set only after saving, so the resizes of these steps
    // scale nothing.
    m_client->resize(kClientWidth, kClientHeight);
    lv->placeViews();
    marcbatch::SaveLayout(*m_client);
    m_layoutSaved = true;
}

// On a read failure the box is not cleared here, only marked. On success it is refilled: units A
// and B give the items kAllReaders, A, B, with index 0 chosen.
void frm_main::fill_dzdw(QComboBox& combo) {
    QStringList units;
    try {
        units = reports::readerUnits(m_db);
    } catch (const std::exception& e) {
        // Not a library without units: the box says that its list could not be read.
        ui::tellReadFailure(e, this);
        ui::markNotRead(combo);
        return;
    }
    combo.clear();
    combo.addItems(units);
    combo.insertItem(0, QString::fromUtf8(reports::kAllReaders));
    combo.setCurrentIndex(0);
}

// Four outcomes. No reports and no error shows kNoReports. No reports with an error shows the
// error and marks the list not read. Reports with an error adds them and shows the error but
// leaves the dates alone. Reports alone also reset the dates.
void frm_main::load_bb() {
    const reports::ReportList list = reports::loadReportList(m_db);
    if (list.entries.isEmpty() && list.error.isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(reports::kNoReports));
        return;
    }
    if (list.entries.isEmpty()) {
        // Not a centre without reports: the list could not be read.
        ui::dialogs().info(list.error);
        lv->markNotRead();
        return;
    }
    // Every load that brings reports puts the list back in large icons, so a refresh drops the
    // view chosen before.
    if (!list.entries.isEmpty()) lv->setView(ReportListView::LargeIcons);
    // Items are appended; the refresh entry clears the list before calling here.
    for (const reports::ReportEntry& e : list.entries) lv->addItem(e.key, e.name);
    if (!list.error.isEmpty()) {
        ui::dialogs().info(list.error);
        return;
    }
    const QDate today = platform::clock().today();
    dtpk1->setDate(today.addDays(-30));
    dtpk2->setDate(today);
}

// The previous report goes first, so a run that stops at any check or error leaves lastReport
// null.
void frm_main::lv_DblClick() {
    m_drp.reset();
    try {
        const int row = lv->currentRow();
        if (row < 0) throw std::runtime_error("没有选定报表");
        const QString key = lv->key(row);
        if (key.isEmpty()) return;
        if (ui::refuseUnsearchableText({Text1, Text2, Combo1})) return;
        // The start is checked before the end; the box at fault gets the focus and nothing runs.
        switch (reports::checkNumbers(Text1->text(), Text2->text(), m_session.lengths)) {
        case reports::NumberCheck::BadStart:
            ui::dialogs().info(QString::fromUtf8(reports::kBadStartNumber));
            Text1->setFocus();
            return;
        case reports::NumberCheck::BadEnd:
            ui::dialogs().info(QString::fromUtf8(reports::kBadEndNumber));
            Text2->setFocus();
            return;
        case reports::NumberCheck::Ok:
            break;
        }
        reports::RunParams params;
        params.start = dtpk1->date();
        params.end = dtpk2->date();
        // A text typed into the box that names no unit of the list counts as typed.
        params.unitPattern = reports::unitPattern(Combo1->findText(Combo1->currentText(), Qt::MatchExactly),
                                                  Combo1->currentText());
        params.from = Text1->text();
        params.to = Text2->text();

        // The wait cursor is released as soon as the query returns, before any message box.
        ui::WaitCursor wait;
        const db::ResultTable rows = reports::runReport(m_db, key, params);
        wait.release();
        // An empty result ends here, before the layout is looked up or a report is built.
        if (rows.rowCount() == 0) {
            ui::dialogs().info(QString::fromUtf8(reports::kNoRows));
            return;
        }
        // The layout is looked up after the query, so a key without a layout still runs its query
        // before kNotInstalled is shown.
        const std::optional<reports::ReportLayout> layout = reports::findLayout(key);
        if (!layout) {
            ui::dialogs().info(QString::fromUtf8(reports::kNotInstalled));
            return;
        }
        // Every showing starts from the design: nothing of an earlier report stays.
        m_drp = makeDrp();
        // The texts in LayoutTexts order: the item's text as the report name, the library name,
        // the two dates, the start number as typed, and today.
        layOut(*m_drp, *layout,
               {lv->text(row), m_session.libraryName, params.start, params.end, params.from,
                platform::clock().today()});
        bindResult(*m_drp, rows);
        m_drp->show();
    } catch (const std::exception& e) {
        // bindResult's too-few-columns error lands here, so a report that was built but not shown
        // is dropped.
        m_drp.reset();  // not shown
        ui::dialogs().messageBox(QString::fromUtf8(reports::kReportError) + describe(e));
    }
}

// A key not in kKeys yields an empty name and runs nothing.
void frm_main::Tlbr_ButtonClick(const QString& key) {
    if (const QString name = keyEntry(kKeys, key); !name.isEmpty()) runEntry(name);
}

// Names not listed here do nothing; any exception an entry throws is shown as an info message
// instead of leaving this method.
void frm_main::runEntry(const QString& name) {
    try {
        if (name == u"dtb") {
            lv->setView(ReportListView::LargeIcons);
        } else if (name == u"xtb") {
            lv->setView(ReportListView::SmallIcons);
        } else if (name == u"lb") {
            lv->setView(ReportListView::List);
        } else if (name == u"xxzl") {
            lv->setView(ReportListView::Details);
        } else if (name == u"sx") {
            lv->clear();
            load_bb();
        } else if (name == u"xgmm") {
            forms::frm_xgmm dialog(m_session.connectString, m_session.userId, m_session.operatorName, this);
            ui::execRead(dialog);
        } else if (name == u"gyxt") {
            show_hlp();
        } else if (name == u"tcxt") {
            close();
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// Returns true to swallow the key. Keys with no text, such as arrows, pass, as do Tab, Backtab,
// ASCII digits and backspace. A full-width "１" is a digit to isDigit but lies above 127, so it
// beeps and is dropped. Enter in Text1 copies its number into Text2 and moves the focus there;
// Enter in Text2 only beeps.
bool frm_main::numberKey(QLineEdit& box, QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty() || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) return false;
    const QChar c = text.at(0);
    if (c.isDigit() && c.unicode() < 128) return false;
    if (c == QChar(8)) return false;  // Backspace
    if (&box == Text1 && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        Text2->setText(Text1->text());
        Text2->setFocus();
        return true;
    }
    QApplication::beep();
    return true;
}

// Key presses in the number boxes end with numberKey's answer and never reach the base filter;
// resizes of the client are scaled and still passed on.
bool frm_main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Text1 || watched == Text2))
        return numberKey(*static_cast<QLineEdit*>(watched), *static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::Resize && watched == m_client && m_layoutSaved) marcbatch::ResizeLayout(*m_client);
    return ProgramFrame::eventFilter(watched, event);
}

}  // namespace folium::gaxu
