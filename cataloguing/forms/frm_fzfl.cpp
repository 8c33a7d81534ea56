/*
 * Two modal pickers for a class number from the 中图法 schedule. frm_fzfl browses three levels (main
 * classes, second level, detailed classes) and can locate a typed number; frm_ffb picks an
 * auxiliary number and appends it. Every list read goes through a ScheduleReads, and readThen
 * draws the result only while the dialog still exists. The number travels in the session's
 * classNo: frm_fzfl shows it on opening and writes the box back on 选定, and frm_ffb replaces it
 * with the number plus the picked auxiliary. The picked auxiliary sits in one static shared by
 * every frm_ffb.
 */
#include "frm_fzfl.h"

#include "class_grid.h"
#include "form_button.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"

#include "cataloguing/catalog_save/class_schedule.h"
#include "common/dialogs/dialogs.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/widgets/entry_keys.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace folium::catforms {

namespace {

// CustomizeWindowHint drops the default title-bar buttons, so only the title and the close box
// named here are shown, on a dialog of fixed size.
constexpr Qt::WindowFlags kFixed = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

// The inner widget is reparented into the box. The caller places the returned box in its own
// layout.
QGroupBox* framed(QWidget* parent, const char* caption, QWidget* inner) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    auto* layout = new QVBoxLayout(box);
    inner->setParent(box);
    layout->addWidget(inner);
    return box;
}

// The reads of a picker on its own connection, at once.
class ReadsNow : public ScheduleReads {
public:
    explicit ReadsNow(db::Database& db) : m_db(db) {}
    // Runs the read synchronously and catches anything it throws. `done` is therefore always
    // called exactly once before read returns, with a null pointer on success.
    void read(Read read, Done done) override {
        std::exception_ptr error;
        try {
            read(m_db);
        } catch (...) {
            error = std::current_exception();
        }
        done(error);
    }

private:
    db::Database& m_db;
};

// Runs `read` on `reads`, then `shown` on the picker's thread while `picker` lives;
// a read that failed goes to `failed` instead, a failure of `shown` is shown as a
// plain message.
void readThen(QWidget* picker, ScheduleReads& reads, ScheduleReads::Read read, std::function<void()> shown,
              std::function<void(const std::exception&)> failed) {
    // The QPointer guard empties when the picker is destroyed, so a late completion draws nothing
    // and reports nothing.
    reads.read(std::move(read), [guard = QPointer<QWidget>(picker), shown = std::move(shown),
                                 failed = std::move(failed)](std::exception_ptr error) {
        if (!guard) return;
        if (error) {
            try {
                // A read's failure goes only to `failed`; `shown` is skipped, so the grids keep
                // what they showed before.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                failed(e);
            }
            return;
        }
        // A failure while drawing is not passed to `failed`, so it neither refuses the opening nor
        // empties a level.
        try {
            shown();
        } catch (const std::exception& e) {
            ui::showPlainFailure(e);
        }
    });
}

// What a picker's lists read when it opens: a failure is told and the picker does not open.
std::function<void(const std::exception&)> notOpened(QWidget* picker) {
    // Called only after readThen's guard has found the picker alive, so the raw pointer is not
    // used after the dialog is gone.
    return [picker](const std::exception& e) { ui::failOpening(*picker, e); };
}

// A level read on a click: a failure is told, the level emptied and marked as not read.
std::function<void(const std::exception&)> levelFailed(QWidget* picker, QTableWidget* grid, db::ResultTable& rows,
                                                        QList<int> widths) {
    // `rows` is the dialog's own level member, captured by reference. Emptying it makes the click
    // handlers' bounds checks ignore clicks on that level until a later read fills it.
    return [picker, grid, &rows, widths](const std::exception& e) {
        ui::tellReadFailure(e, picker);
        rows = {};
        clearClassGrid(grid);
        formatClassGrid(grid, widths);
        ui::markNotRead(*grid);
    };
}

// A search among the levels read: a failure is told; the levels keep what they show.
void searchFailed(const std::exception& e) { ui::showPlainFailure(e); }

// A NULL cell gives an empty string, which the click handlers treat as "leave the number box
// alone".
QString text(const db::ResultTable& t, int row, int column) {
    const QVariant v = t.value(row, column);
    return v.isNull() ? QString() : v.toString();
}

// A default button for the dialog that Enter presses wherever the focus is.
QPushButton* defaultButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Unlike commandButton's buttons, this one is the dialog's default, so Enter presses 选定
    // wherever the focus is.
    b->setDefault(true);
    return b;
}

}  // namespace

// ---- frm_fzfl ----------------------------------------------------------------

frm_fzfl::frm_fzfl(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : frm_fzfl(session, std::make_shared<ReadsNow>(db), parent) {}

// `reads` is shared with the frm_ffb opened from 复分表. Form_Load comes last, because its callbacks
// use the grids built here.
frm_fzfl::frm_fzfl(cat::CatalogueSession& session, std::shared_ptr<ScheduleReads> reads, QWidget* parent)
    : QDialog(parent, kFixed), m_session(session), m_reads(std::move(reads)) {
    setObjectName(QStringLiteral("frm_fzfl"));
    setWindowTitle(QStringLiteral("计算机辅助分类>>>中图法第四版"));
    mfdl = newClassGrid(this, "mfdl");
    mfej = newClassGrid(this, "mfej");
    mfxf = newClassGrid(this, "mfxf");
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Located among the detailed class numbers, the widest of the three levels.
    ui::fitToColumn(Text1, QStringLiteral("fzfl"), QStringLiteral("mx"));
    // The whole number is selected on entry, so typing replaces it.
    ui::selectAllOnEntry(Text1, ui::LateSelect::Always);
    // The box's text is trimmed on a focus change, so 选定 and 复分表 usually see the number without
    // surrounding blanks.
    ui::onFocusChange(Text1, nullptr, [this] { Text1->setText(Text1->text().trimmed()); });
    CmdFind = commandButton(this, "CmdFind", "定位(&F)");
    CmdOk = defaultButton(this, "CmdOk", "选定(&O)");
    CmdFfb = commandButton(this, "CmdFfb", "复分表(&S)");
    CmdClose = commandButton(this, "CmdClose", "关闭(&C)");

    auto* ops = new QGroupBox(QStringLiteral("操作"), this);
    // Two rows: the box with its key and the three others below, for the
    // frame under the second and third lists is too narrow for one.
    auto* opsLayout = new QGridLayout(ops);
    // Row 0 holds the label, the box over columns 1–2 and 定位. Row 1 holds 选定, 复分表 and 关闭 in
    // columns 1–3.
    opsLayout->addWidget(new QLabel(QStringLiteral("分类号："), ops), 0, 0);
    Text1->setMinimumWidth(110);
    opsLayout->addWidget(Text1, 0, 1, 1, 2);
    opsLayout->addWidget(CmdFind, 0, 3);
    opsLayout->addWidget(CmdOk, 1, 1);
    opsLayout->addWidget(CmdFfb, 1, 2);
    opsLayout->addWidget(CmdClose, 1, 3);
    opsLayout->setColumnStretch(1, 1);
    opsLayout->setColumnStretch(2, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(framed(this, "基本大类", mfdl), 0, 0, 2, 1);
    layout->addWidget(framed(this, "二级类目", mfej), 0, 1);
    layout->addWidget(framed(this, "细分类目", mfxf), 0, 2);
    layout->addWidget(ops, 1, 1, 1, 2);
    // The main classes show whole; the other two lists scroll.
    layout->setColumnMinimumWidth(0, 3500 / 15 + 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    // 9885 by 7110 twips gives a fixed window of 659 by 474 px.
    setFixedSize(9885 / 15, 7110 / 15);

    // Qt's rows start at 0, while the handlers take 1-based rows. So the first record arrives as
    // row 1.
    connect(mfdl, &QTableWidget::cellClicked, this, [this](int r, int) { mfdl_Click(r + 1); });
    connect(mfej, &QTableWidget::cellClicked, this, [this](int r, int) { mfej_Click(r + 1); });
    connect(mfxf, &QTableWidget::cellClicked, this, [this](int r, int) { mfxf_Click(r + 1); });
    // The first click of the pair has already put the row's number in Text1. A level with no
    // records shows only an empty row, which a double-click does not accept.
    connect(mfdl, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { if (m_dlrs.rowCount() > 0) CmdOk_Click(); });
    connect(mfej, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { if (m_ejrs.rowCount() > 0) CmdOk_Click(); });
    connect(mfxf, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { if (m_xfrs.rowCount() > 0) CmdOk_Click(); });
    connect(CmdFind, &QPushButton::clicked, this, &frm_fzfl::CmdFind_Click);
    connect(CmdOk, &QPushButton::clicked, this, &frm_fzfl::CmdOk_Click);
    connect(CmdFfb, &QPushButton::clicked, this, &frm_fzfl::CmdFfb_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frm_fzfl::CmdClose_Click);

    // A std::function, so it can be replaced. 复分表 calls it only when it is set. The modal frm_ffb
    // uses the same session and reads, and it changes classNo directly.
    openAuxiliaryPicker = [this] {
        frm_ffb picker(m_session, m_reads, this);
        ui::execRead(picker);
    };
    Form_Load();
}

// Widths are in twips. The second level's third column (width 0) holds the main class that
// mfej_Click passes to Detailed.
void frm_fzfl::formatDl() { formatClassGrid(mfdl, {500, 3000}); }
void frm_fzfl::formatEj() { formatClassGrid(mfej, {800, 5000, 0}); }
void frm_fzfl::formatXf() { formatClassGrid(mfxf, {1000, 8000, 0, 0}); }

void frm_fzfl::Form_Load() {
    formatDl();
    formatEj();
    formatXf();
    // Shared storage, because the read and the drawing are separate callbacks. The drawing may run
    // after this function has returned.
    auto lists = std::make_shared<std::array<db::ResultTable, 3>>();
    readThen(
        this, *m_reads,
        [lists](db::Database& db) {
            (*lists)[0] = catsave::MainClasses(db);
            (*lists)[1] = catsave::SecondLevel(db, QStringLiteral("A"), true);
            (*lists)[2] = catsave::Detailed(db, QStringLiteral("A"), QStringLiteral("A1"), true);
        },
        [this, lists] {
            m_dlrs = std::move((*lists)[0]);
            // With no main classes the operator is told, but the other two levels are still drawn.
            if (m_dlrs.rowCount() == 0)
                ui::dialogs().info(QString::fromUtf8(catsave::kNoMainClasses));
            else
                bindClassGrid(mfdl, m_dlrs);
            m_ejrs = std::move((*lists)[1]);
            if (m_ejrs.rowCount() > 0) bindClassGrid(mfej, m_ejrs);
            m_xfrs = std::move((*lists)[2]);
            if (m_xfrs.rowCount() > 0) bindClassGrid(mfxf, m_xfrs);
            // The widths are applied again after binding.
            formatDl();
            formatEj();
            formatXf();
        },
        notOpened(this));
}

void frm_fzfl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An empty or "00" number is not shown, and done clears "00". The focus goes to the box on
    // every showing.
    if (m_session.classNo != QLatin1String("") && m_session.classNo != QLatin1String("00"))
        Text1->setText(m_session.classNo);
    Text1->setFocus();
}

void frm_fzfl::mfdl_Click(int row) {
    // Out of range, e.g. a click on the empty row of a level with no records (row 1 of 0), does
    // nothing.
    if (row < 1 || row > m_dlrs.rowCount()) return;
    const QString jb = text(m_dlrs, row - 1, 0);
    // An empty code leaves the box as it is, yet the second level is still read for that code.
    if (!jb.isEmpty()) Text1->setText(jb);
    auto rows = std::make_shared<db::ResultTable>();
    readThen(
        this, *m_reads, [rows, jb](db::Database& db) { *rows = catsave::SecondLevel(db, jb); },
        [this, rows] {
            m_ejrs = std::move(*rows);
            if (m_ejrs.rowCount() > 0)
                bindClassGrid(mfej, m_ejrs);
            else
                clearClassGrid(mfej);
            formatEj();
        },
        levelFailed(this, mfej, m_ejrs, {800, 5000, 0}));
}

void frm_fzfl::mfej_Click(int row) {
    if (row < 1 || row > m_ejrs.rowCount()) return;
    const QString ej = text(m_ejrs, row - 1, 0);
    if (!ej.isEmpty()) Text1->setText(ej);
    auto rows = std::make_shared<db::ResultTable>();
    readThen(
        this, *m_reads,
        [rows, ej, main = text(m_ejrs, row - 1, 2)](db::Database& db) { *rows = catsave::Detailed(db, main, ej); },
        [this, rows] {
            m_xfrs = std::move(*rows);
            if (m_xfrs.rowCount() > 0)
                bindClassGrid(mfxf, m_xfrs);
            else
                clearClassGrid(mfxf);
            formatXf();
        },
        levelFailed(this, mfxf, m_xfrs, {1000, 8000, 0, 0}));
}

// The deepest level only fills the box; it reads nothing.
void frm_fzfl::mfxf_Click(int row) {
    if (row < 1 || row > m_xfrs.rowCount()) return;
    const QString mx = text(m_xfrs, row - 1, 0);
    if (!mx.isEmpty()) Text1->setText(mx);
}

void frm_fzfl::CmdFind_Click() {
    // Trimmed here as well, since 定位 can be pressed without the box losing focus.
    const QString t = Text1->text().trimmed();
    if (t.isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(catsave::kLocateEmpty));
        Text1->setFocus();
        return;
    }
    auto found = std::make_shared<catsave::LocateResult>();
    readThen(this, *m_reads, [found, t](db::Database& db) { *found = catsave::Locate(db, t); }, [this, found] {
        const catsave::LocateResult& r = *found;
        using L = catsave::LocateResult;
        // The levels are filled top-down to the depth Locate reached. A detail hit redraws detail
        // and second level and leaves the main classes as they are. A second-level hit empties the
        // details. A main-class hit empties both lower levels.
        if (r.level == L::DetailLevel) {
            m_xfrs = r.detail;
            bindClassGrid(mfxf, m_xfrs);
            formatXf();
            m_ejrs = r.second;
            if (m_ejrs.rowCount() > 0)
                bindClassGrid(mfej, m_ejrs);
            else
                clearClassGrid(mfej);
            formatEj();
            return;
        }
        m_xfrs = {};
        clearClassGrid(mfxf);
        formatXf();
        if (r.level == L::SecondLevelFound) {
            m_ejrs = r.second;
            bindClassGrid(mfej, m_ejrs);
            formatEj();
            return;
        }
        m_ejrs = {};
        clearClassGrid(mfej);
        formatEj();
        if (r.level == L::MainLevel) {
            m_dlrs = r.main;
            bindClassGrid(mfdl, m_dlrs);
            formatDl();
            return;
        }
        // When nothing is found, all three levels are emptied, the main classes included, and the
        // operator is told.
        m_dlrs = {};
        clearClassGrid(mfdl);
        formatDl();
        ui::dialogs().info(QString::fromUtf8(catsave::kLocateNotFound));
    }, searchFailed);
}

void frm_fzfl::CmdOk_Click() {
    // The box's text is written back even when empty, but the dialog closes only on a non-empty
    // number. An empty box thus leaves classNo empty and the picker open.
    m_session.classNo = Text1->text();
    if (!m_session.classNo.isEmpty()) accept();
}

void frm_fzfl::CmdFfb_Click() {
    // The box is not trimmed here, so a text of only blanks passes this check.
    if (Text1->text().isEmpty()) {
        ui::dialogs().info(QString::fromUtf8(catsave::kAuxiliaryEmpty));
        Text1->setFocus();
        return;
    }
    // classNo must hold the number before the auxiliary picker opens, since frm_ffb appends to it.
    // The box then shows whatever classNo holds afterwards, which is unchanged if that picker was
    // closed.
    m_session.classNo = Text1->text();
    if (openAuxiliaryPicker) openAuxiliaryPicker();
    Text1->setText(m_session.classNo);
}

void frm_fzfl::CmdClose_Click() { reject(); }

// Both 选定 and 关闭 pass through here, so the session is left without "00" whichever way this picker
// closes.
void frm_fzfl::done(int result) {
    if (m_session.classNo == QLatin1String("00")) m_session.classNo.clear();
    QDialog::done(result);
}

// ---- frm_ffb -----------------------------------------------------------------

QString& frm_ffb::PickedNo() {
    // One function-local static for all frm_ffb instances, kept between openings. A 选定 with no
    // click appends what an earlier picker last picked, or an empty string the first time.
    static QString picked;
    return picked;
}

frm_ffb::frm_ffb(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : frm_ffb(session, std::make_shared<ReadsNow>(db), parent) {}

// Unlike frm_fzfl, the first reads start right here. They load the categories and the auxiliary
// numbers under "-0".
frm_ffb::frm_ffb(cat::CatalogueSession& session, std::shared_ptr<ScheduleReads> reads, QWidget* parent)
    : QDialog(parent, kFixed), m_session(session), m_reads(std::move(reads)) {
    setObjectName(QStringLiteral("frm_ffb"));
    setWindowTitle(QStringLiteral("中图法第四版>>>总论复分表"));
    mfdl = newClassGrid(this, "mfdl");
    mfej = newClassGrid(this, "mfej");
    CmdOk = defaultButton(this, "CmdOk", "选定(&O)");
    CmdClose = commandButton(this, "CmdClose", "关闭(&C)");
    auto* ops = new QGroupBox(QStringLiteral("操作"), this);
    auto* opsLayout = new QHBoxLayout(ops);
    opsLayout->addStretch();
    opsLayout->addWidget(CmdOk);
    opsLayout->addWidget(CmdClose);
    auto* layout = new QGridLayout(this);
    layout->addWidget(framed(this, "复分提要", mfdl), 0, 0);
    layout->addWidget(framed(this, "复分明细", mfej), 0, 1);
    layout->addWidget(ops, 1, 0, 1, 2);
    // The two lists share the width in a 2:3 ratio.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    // 6990 by 5910 twips gives a fixed window of 466 by 394 px.
    setFixedSize(6990 / 15, 5910 / 15);

    connect(mfdl, &QTableWidget::cellClicked, this, [this](int r, int) { mfdl_Click(r + 1); });
    connect(mfej, &QTableWidget::cellClicked, this, [this](int r, int) { mfej_Click(r + 1); });
    // The double-click is accepted only when that list has records; the first click has already
    // set the picked number.
    connect(mfdl, &QTableWidget::cellDoubleClicked, this, [this](int, int) { if (m_dlrs.rowCount() > 0) CmdOk_Click(); });
    connect(mfej, &QTableWidget::cellDoubleClicked, this, [this](int, int) { if (m_ejrs.rowCount() > 0) CmdOk_Click(); });
    connect(CmdOk, &QPushButton::clicked, this, &frm_ffb::CmdOk_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frm_ffb::CmdClose_Click);

    formatClassGrid(mfdl, {500, 3000});
    formatClassGrid(mfej, {800, 5000});
    auto lists = std::make_shared<std::array<db::ResultTable, 2>>();
    readThen(
        this, *m_reads,
        [lists](db::Database& db) {
            (*lists)[0] = catsave::Categories(db);
            (*lists)[1] = catsave::AuxiliaryNumbers(db, QStringLiteral("-0"), false);
        },
        [this, lists] {
            m_dlrs = std::move((*lists)[0]);
            if (m_dlrs.rowCount() == 0)
                ui::dialogs().info(QString::fromUtf8(catsave::kNoCategories));
            else
                bindClassGrid(mfdl, m_dlrs);
            m_ejrs = std::move((*lists)[1]);
            if (m_ejrs.rowCount() > 0) bindClassGrid(mfej, m_ejrs);
            formatClassGrid(mfdl, {500, 3000});
            formatClassGrid(mfej, {800, 5000});
        },
        notOpened(this));
}

void frm_ffb::mfdl_Click(int row) {
    if (row < 1 || row > m_dlrs.rowCount()) return;
    const QString lb = text(m_dlrs, row - 1, 0);
    // A category's own code is already taken as the pick, so 选定 right after this click appends the
    // category.
    if (!lb.isEmpty()) PickedNo() = lb;
    auto rows = std::make_shared<db::ResultTable>();
    readThen(
        this, *m_reads, [rows, lb](db::Database& db) { *rows = catsave::AuxiliaryNumbers(db, lb, true); },
        [this, rows] {
            m_ejrs = std::move(*rows);
            if (m_ejrs.rowCount() > 0)
                bindClassGrid(mfej, m_ejrs);
            else
                clearClassGrid(mfej);
            formatClassGrid(mfej, {800, 5000});
        },
        levelFailed(this, mfej, m_ejrs, {800, 5000}));
}

void frm_ffb::mfej_Click(int row) {
    // A click on the numbers list replaces the pick, if the number is not empty.
    if (row < 1 || row > m_ejrs.rowCount()) return;
    const QString mx = text(m_ejrs, row - 1, 0);
    if (!mx.isEmpty()) PickedNo() = mx;
}

void frm_ffb::CmdOk_Click() {
    // Accepts unconditionally, whatever the pick is. frm_fzfl then shows the combined number in
    // its box.
    m_session.classNo = catsave::AppendAuxiliary(m_session.classNo, PickedNo());
    accept();
}

// Closing leaves classNo as it was, but the static pick survives for the next opening.
void frm_ffb::CmdClose_Click() { reject(); }

}  // namespace folium::catforms
