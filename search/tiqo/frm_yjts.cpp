#include "frm_yjts.h"

#include "search_grid.h"

#include "cataloguing/forms/frm_fzfl.h"
#include "common/db/database.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/screen_place.h"
#include "common/text/call_number.h"
#include "common/text/describe.h"
#include "common/text/typed_text.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"
#include "search/catalogue/catalogue_search.h"
#include "search/catalogue/search_connection.h"
#include "search/catalogue/search_session.h"
#include "search/catalogue/session_thread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <optional>

namespace folium::tiqo {

namespace {

// How long the lists' painting waits for a search's first screen: a screen read in
// the usual tens of milliseconds replaces the last one in one painting (no emptied
// list painted in between, no processor time spent on it).
constexpr int kPaintHoldMs = 150;

// Detail labels in their frame's order: value label, caption.
struct Detail {
    int label;
    const char* caption;
};
constexpr Detail kDetails[] = {{0, "题　名："}, {1, "丛书名："}, {2, "著　者："}, {4, "出版年："}, {5, "索书号："},
                               {8, "状　态："}, {6, "藏　址："}, {7, "单价："},   {3, "套价："}};

void plainMessage(const QString& text) { ui::dialogs().messageBox(text); }

// The classification picker's reads, handed to the window's session thread.
class SessionReads : public catforms::ScheduleReads {
public:
    explicit SessionReads(search::SessionThread& session) : m_session(session) {}
    void read(Read read, Done done) override { m_session.ask(std::move(read), std::move(done)); }

private:
    search::SessionThread& m_session;
};

}  // namespace

// What one request reads for the window's screen.
struct frm_yjts::Screen {
    db::ResultTable titles;  // a search's first page
    db::ResultTable copies;  // the title's copies
    db::ResultTable loan;    // the first copy's (the chosen copy's) loan
};

frm_yjts::frm_yjts(db::Database& db, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      m_db(db), m_titlePages(new db::PagedRows(db, this)), m_titles(m_titlePages->rows()),
      m_session(std::make_unique<search::SessionThread>(db, [madeReady = m_madeReady] { ++*madeReady; })),
      m_paintHold(new QTimer(this)) {
    m_paintHold->setSingleShot(true);
    m_paintHold->setInterval(kPaintHoldMs);
    connect(m_paintHold, &QTimer::timeout, this, &frm_yjts::releasePainting);
    // The list's own connections, which read its count and the rest, are opened as
    // the window's own: read-only, with the session the search relies on; and made
    // ready for the search on their own threads, each time one is opened.
    m_titlePages->setOpener([cs = db.connectionString(), madeReady = m_madeReady](QString* error) {
        std::unique_ptr<db::Database> conn = search::openSearchDatabaseAnew(cs, error);
        if (conn) {
            search::makeSessionReady(*conn, search::SessionUse::List);
            ++*madeReady;
        }
        return conn;
    });
    // Opened while the reader types the first term, and kept: with the window's own
    // they are the three a terminal's login may hold. No statement of the list runs on
    // the window's thread: without them the list fails.
    m_titlePages->keepStatementsOffThisThread();
    m_titlePages->openAhead();
    setObjectName(QStringLiteral("frm_yjts"));
    setWindowTitle(QStringLiteral("检索工具"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    // 检索区
    auto* searchFrame = new QGroupBox(QStringLiteral("检索区"), this);
    auto* searchGrid = new QGridLayout(searchFrame);
    const QList<search::OptionDef>& options = search::searchOptions();
    for (int i = 0; i < 10; ++i) {
        Option[i] = new QRadioButton(options[i].caption, searchFrame);
        Option[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        Option[i]->setToolTip(options[i].toolTip);
        searchGrid->addWidget(Option[i], i / 5, i % 5);
        if (i == 2)
            connect(Option[i], &QRadioButton::clicked, this, &frm_yjts::Command1_Click);
        else
            connect(Option[i], &QRadioButton::clicked, this, [this] { Text1->setFocus(); });
    }
    Option[0]->setChecked(true);
    CmbLx = new QComboBox(searchFrame);
    CmbLx->setObjectName(QStringLiteral("CmbLx"));
    Text1 = new QLineEdit(searchFrame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("输入待检索关键字的部分或全部，系统采用模糊检索！"));
    // The box takes no more than the chosen option's column holds.
    ui::fitToChosenColumn(Text1, QList<QWidget*>(std::begin(Option), std::end(Option)),
                          [this] { return search::searchedColumn(search::SearchOption(chosenOption())); });
    Command3 = new QPushButton(QStringLiteral("检索(&F)"), searchFrame);
    Command3->setObjectName(QStringLiteral("Command3"));
    searchGrid->addWidget(CmbLx, 2, 0, 1, 2);
    searchGrid->addWidget(Text1, 2, 2, 1, 2);
    searchGrid->addWidget(Command3, 2, 4);

    // 文献信息
    auto* detailFrame = new QGroupBox(QStringLiteral("文献信息"), this);
    auto* detailGrid = new QGridLayout(detailFrame);
    int line = 0;
    for (const Detail& d : kDetails) {
        auto* caption = new QLabel(QString::fromUtf8(d.caption), detailFrame);
        caption->setObjectName(QStringLiteral("Label2_%1").arg(d.label));
        caption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
        Label3[d.label] = new QLabel(detailFrame);
        Label3[d.label]->setObjectName(QStringLiteral("Label3_%1").arg(d.label));
        Label3[d.label]->setMinimumWidth(260);
        Label3[d.label]->setStyleSheet(d.label == 0 || d.label == 8 ? QStringLiteral("color: rgb(192, 0, 0);")
                                                                   : QStringLiteral("color: black;"));
        detailGrid->addWidget(caption, line, 0);
        detailGrid->addWidget(Label3[d.label], line, 1);
        ++line;
    }

    // 借阅信息
    auto* loanFrame = new QGroupBox(QStringLiteral("借阅信息"), this);
    auto* loanLayout = new QVBoxLayout(loanFrame);
    grd = new SearchGrid(QStringLiteral("grd"), loanFrame);
    grd->setMinimumHeight(70);  // its headings and a loan, on the smallest screen
    loanLayout->addWidget(grd);

    auto* buttonFrame = new QGroupBox(this);
    auto* buttons = new QHBoxLayout(buttonFrame);
    Command1 = new QPushButton(QStringLiteral("选择分类号(&S)"), buttonFrame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("关闭(&C)"), buttonFrame);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);

    titleFrame = new QGroupBox(this);
    titleFrame->setObjectName(QStringLiteral("FraTitles"));
    auto* titleLayout = new QVBoxLayout(titleFrame);
    mrd = new ui::RowsGrid(QStringLiteral("mrd"), titleFrame);
    titleLayout->addWidget(mrd);
    copyFrame = new QGroupBox(this);
    copyFrame->setObjectName(QStringLiteral("FraCopies"));
    auto* copyLayout = new QVBoxLayout(copyFrame);
    srd = new SearchGrid(QStringLiteral("srd"), copyFrame);
    copyLayout->addWidget(srd);

    auto* left = new QVBoxLayout;
    left->addWidget(searchFrame);
    left->addWidget(detailFrame);
    left->addWidget(loanFrame, 1);
    left->addWidget(buttonFrame);
    auto* right = new QVBoxLayout;
    right->addWidget(titleFrame, 3);
    right->addWidget(copyFrame, 2);
    // The body scrolls inside the window: on a terminal's small screen the window is
    // made smaller than its 1000×680, the lists give up their room first, and what
    // still does not fit is scrolled to (the keyboard's focus scrolls with it).
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    auto* layout = new QHBoxLayout(body);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("bodyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // A fixed window in the middle of the screen: 1000×680, whole on a screen of
    // 1024×768; on a smaller one as large as its free area holds.
    ui::placeWithinScreen(*this, QSize(1000, 680));
    setFixedSize(size());

    connect(Command3, &QPushButton::clicked, this, &frm_yjts::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_yjts::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(CmbLx, QOverload<int>::of(&QComboBox::activated), this, [this] { Text1->setFocus(); });
    // A click, or a move of the current row by keyboard; leaving a row takes its mark.
    connect(mrd, &ui::RowsGrid::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) mrd_Click();
    });
    connect(srd, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) srd_Click();
    });
    connect(grd, &QTableWidget::currentCellChanged, this, [this](int row, int, int) {
        if (row >= 1) grd->markRow(row);
    });
    Text1->installEventFilter(this);
    // The titles after the first screen come in while the reader looks at it; the
    // count is shown as soon as it is known.
    connect(m_titlePages, &db::PagedRows::rowsAdded, this, [this](int first, int count) {
        if (first == 0) return;  // the first page is shown by the search itself
        const QSignalBlocker block(mrd);
        mrd->append(first, count);
    });
    connect(m_titlePages, &db::PagedRows::counted, this, [this] { showheads(); });
    connect(m_titlePages, &db::PagedRows::failed, this, &frm_yjts::listFailed);

    showClassPicker = [this](std::function<void()> closed) {
        if (auto* open = findChild<catforms::frm_fzfl*>()) return open->raise();  // one at a time
        auto* dialog = new catforms::frm_fzfl(picker, std::make_shared<SessionReads>(*m_session), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::finished, this, [closed = std::move(closed)] { closed(); });
        dialog->open();
    };

    // Form_Load: headings, the document types after "所有类别" as they come.
    showheads();
    CmbLx->addItem(QString::fromUtf8(search::kAllTypes));
    CmbLx->setCurrentIndex(0);
    auto types = std::make_shared<std::optional<QStringList>>();
    m_session->ask([types](db::Database& db) { *types = search::documentTypes(db); },
                   [this, types](std::exception_ptr error) {
                       try {
                           if (error) std::rethrow_exception(error);
                           if (!*types) return ui::dialogs().info(QStringLiteral("初始化参数错误!"));
                           for (const QString& type : **types) CmbLx->addItem(type);
                       } catch (const std::exception& e) {
                           ui::dialogs().info(QStringLiteral("SetCombo Error:") + describe(e));
                       }
                   });
    // The window's own session made ready before the first search, as its list's are.
    m_session->ask([](db::Database& db) { search::makeSessionReady(db, search::SessionUse::Window); },
                   [madeReady = m_madeReady](std::exception_ptr error) {
                       if (!error) ++*madeReady;
                   });
}

frm_yjts::~frm_yjts() = default;

void frm_yjts::askScreen(std::function<void(db::Database&, Screen&)> read, std::function<void(Screen&)> shown,
                         std::function<void(const std::exception&)> failed) {
    const quint64 step = ++m_step;
    setSearching();
    auto screen = std::make_shared<Screen>();
    m_session->askNewest(
        [read = std::move(read), screen](db::Database& db) {
            *screen = Screen();
            read(db, *screen);
        },
        [this, step, screen, shown = std::move(shown), failed = std::move(failed)](std::exception_ptr error) {
            if (step != m_step) return;  // another screen was asked for since
            m_shownStep = step;
            setSearching();
            try {
                if (error) std::rethrow_exception(error);
                shown(*screen);
            } catch (const search::ServerUnreachable& e) {
                unreachable(e.message());
            } catch (const std::exception& e) {
                failed(e);
            }
        });
}

void frm_yjts::setSearching() {
    if (searching())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void frm_yjts::holdPainting() {
    // The lists only: a window held whole does not paint again on some platforms.
    for (QWidget* list : {static_cast<QWidget*>(mrd), static_cast<QWidget*>(srd), static_cast<QWidget*>(grd)})
        list->setUpdatesEnabled(false);
    m_paintHold->start();
}

void frm_yjts::releasePainting() {
    m_paintHold->stop();
    for (QWidget* list : {static_cast<QWidget*>(mrd), static_cast<QWidget*>(srd), static_cast<QWidget*>(grd)})
        if (!list->updatesEnabled()) list->setUpdatesEnabled(true);
}

void frm_yjts::clearShown() {
    releasePainting();
    m_titlePages->clear();
    m_titlesOpen = false;
    m_copiesOpen = false;
    const QSignalBlocker blockTitles(mrd), blockCopies(srd), blockLoan(grd);
    mrd->clearToTwoRows();  // the grid reads the list, now empty
    srd->clearToTwoRows();
    grd->clearToTwoRows();
    for (QLabel* label : Label3) label->clear();
    mrd->setToolTip(QString());
    showheads();
}

void frm_yjts::unreachable(const QString& message) {
    clearShown();
    // A refusal, with the icon of the search's other refusals.
    ui::dialogs().error(message);
}

int frm_yjts::chosenOption() const {
    for (int i = 0; i < 10; ++i)
        if (Option[i]->isChecked()) return i + 1;
    return 1;
}

void frm_yjts::showheads() {
    mrd->setHeads({QStringLiteral("  "), QStringLiteral("题名"), QStringLiteral("丛书名"), QStringLiteral("责任者"),
                   QStringLiteral("出版时间"), QStringLiteral("分类号"), QString(), QStringLiteral("页码")},
                  {400, 2200, 1200, 800, 800, 800, 0, 550});
    // Until the count is known the caption is empty.
    titleFrame->setTitle(!m_titlesOpen                  ? search::titleCountCaption(0)
                         : m_titlePages->count() >= 0 ? search::titleCountCaption(m_titlePages->count())
                                                       : QString());
    srd->setHeads({QStringLiteral("  "), QStringLiteral("条码号"), QStringLiteral("状态"), QStringLiteral("藏址"),
                   QStringLiteral("单价"), QStringLiteral("套价"), QStringLiteral("卷册")},
                  {400, 1500, 800, 1000, 800, 800, 1000});
    copyFrame->setTitle(search::copyCountCaption(m_copiesOpen ? m_copies.rowCount() : 0));
    grd->setHeads({QString(), QStringLiteral("读者证号"), QStringLiteral("读者姓名"), QStringLiteral("读者单位"),
                   QStringLiteral("借出日期"), QStringLiteral("应还日期")},
                  {0, 750, 800, 800, 1000, 1000});
}

void frm_yjts::setValue(int label, const QVariant& value) {
    // A column without a value clears its label: the details never mix two titles.
    Label3[label]->setText(value.isNull() ? QString() : value.toString());
}

void frm_yjts::Form_Activate() {
    try {
        CmbLx->setCurrentIndex(0);
        Text1->setFocus();
    } catch (const std::exception& e) {
        plainMessage(QStringLiteral("A:") + describe(e));
    }
}

void frm_yjts::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

bool frm_yjts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(Text1, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Command3_Click();
            return true;
        }
        const auto option = search::SearchOption(chosenOption());
        if (key->key() != Qt::Key_Backspace && !key->text().isEmpty())
            for (const QChar c : key->text())
                if (c.isPrint() && !search::keyAccepted(option, c)) {
                    QApplication::beep();
                    return true;
                }
    }
    return QWidget::eventFilter(watched, event);
}

void frm_yjts::Command3_Click() {
    const QString term = Text1->text().trimmed();
    Text1->setText(term);
    if (term.isEmpty())
        ui::dialogs().info(QStringLiteral("输入错误：检索关键字不能为空！"));
    else if (const auto refusal = text::typedTextRefusal(term))
        ui::dialogs().info(*refusal);
    else
        show_tsxx(term);
    Text1->setFocus();
}

void frm_yjts::Command1_Click() {
    if (showClassPicker) showClassPicker([this] { classChosen(); });
}

void frm_yjts::classChosen() {
    try {
        if (!picker.classNo.isEmpty() && picker.classNo != QLatin1String("00")) {
            Text1->setText(picker.classNo);
            Command3_Click();
        }
    } catch (const std::exception& e) {
        plainMessage(describe(e));
    }
}

void frm_yjts::show_tsxx(const QString& term) {
    m_titlesOpen = false;
    ++m_searchAsked;
    m_reopenedAtSearch = m_session->timesReopened();
    try {
        const db::KeyOrderSearch search =
            search::titleSearch(m_db.kind(), search::SearchOption(chosenOption()), term, CmbLx->currentText());
        // The count and the rest start on the list's connections; the first screen is
        // read on the window's own, on its thread, in one request.
        holdPainting();
        const quint64 reading = m_titlePages->startBehind(search);
        const int rows = m_titlePages->firstPageRows();
        askScreen(
            [search, rows](db::Database& db, Screen& screen) {
                screen.titles = db::keyOrderPage(db, search, QVariant(), rows);
                if (screen.titles.rowCount() == 0) return;
                screen.copies = search::titleCopies(db, screen.titles.value(0, 5).toString());
                if (screen.copies.rowCount() > 0) screen.loan = search::copyLoan(db, screen.copies.value(0, 0).toString());
            },
            [this, reading](Screen& screen) { titlesCame(screen, reading); },
            [this](const std::exception& e) {
                clearShown();
                ui::dialogs().info(QStringLiteral("SHOW_TSXX ERROR:") + describe(e));
            });
    } catch (const std::exception& e) {
        clearShown();
        ui::dialogs().info(QStringLiteral("SHOW_TSXX ERROR:") + describe(e));
    }
}

void frm_yjts::titlesCame(Screen& screen, quint64 reading) {
    releasePainting();
    m_titlePages->takeFirstPage(reading, std::move(screen.titles));
    m_titlesOpen = true;
    if (m_titles.rowCount() == 0) {
        ui::dialogs().info(QStringLiteral("您检索的资料未找到，请重新输入！"));
        m_copiesOpen = false;
        mrd->clearToTwoRows();
        srd->clearToTwoRows();
        grd->clearToTwoRows();
        showheads();
        Text1->setFocus();
        return;
    }
    {
        const QSignalBlocker block(mrd);
        mrd->showRows(m_titles);
        showheads();
        mrd->setCurrentCell(1, 1);
    }
    showTitle(1, screen);
}

void frm_yjts::mrd_Click() {
    const int row = mrd->currentRow();
    if (!m_titlesOpen || m_titles.rowCount() == 0 || row < 1 || row > m_titles.rowCount()) return;
    const QString kzh = m_titles.value(row - 1, 5).toString();
    askScreen(
        [kzh](db::Database& db, Screen& screen) {
            screen.copies = search::titleCopies(db, kzh);
            if (screen.copies.rowCount() > 0) screen.loan = search::copyLoan(db, screen.copies.value(0, 0).toString());
        },
        [this, row](Screen& screen) {
            if (m_titlesOpen && row <= m_titles.rowCount()) showTitle(row, screen);
        },
        [](const std::exception& e) { plainMessage(QStringLiteral("Select Scxx Err:") + describe(e)); });
}

void frm_yjts::showTitle(int row, Screen& screen) {
    const int r = row - 1;
    const QVariant title = m_titles.value(r, 0);
    mrd->setToolTip(title.isNull() ? QString() : title.toString() + QStringLiteral("  ") + m_titles.value(r, 2).toString());
    setValue(0, title);
    setValue(1, m_titles.value(r, 1));
    setValue(2, m_titles.value(r, 2));
    setValue(4, m_titles.value(r, 3));
    setValue(5, m_titles.value(r, 4));
    Label3[6]->clear();
    Label3[8]->clear();
    m_copies = std::move(screen.copies);
    m_copiesOpen = true;
    {
        const QSignalBlocker block(srd);
        if (m_copies.rowCount() == 0) {
            // The title lost its copies since the search: an empty list, nothing more.
            srd->clearToTwoRows();
            grd->clearToTwoRows();
            Label3[7]->clear();
            Label3[3]->clear();
            showheads();
        } else {
            srd->fill(m_copies, {3, 4});
            showheads();
            srd->setCurrentCell(1, 1);
        }
    }
    if (m_copies.rowCount() > 0) showCopy(1, screen.loan);
    mrd->markRow(row, QStringLiteral("√"));
}

void frm_yjts::srd_Click() {
    const int row = srd->currentRow();
    if (!m_titlesOpen || !m_copiesOpen || m_copies.rowCount() == 0 || row < 1 || row > m_copies.rowCount()) return;
    const QString tmh = m_copies.value(row - 1, 0).toString();
    askScreen([tmh](db::Database& db, Screen& screen) { screen.loan = search::copyLoan(db, tmh); },
              [this, row](Screen& screen) {
                  if (m_copiesOpen && row <= m_copies.rowCount()) showCopy(row, screen.loan);
              },
              [this](const std::exception& e) {
                  // Shown as a message: an error text in the grid would read as a loan.
                  grd->clearToTwoRows();
                  showheads();
                  plainMessage(describe(e));
              });
}

void frm_yjts::showCopy(int row, const db::ResultTable& loan) {
    const int r = row - 1;
    setValue(8, m_copies.value(r, 1));
    setValue(6, m_copies.value(r, 2));
    for (const auto& [label, column] : {std::pair{7, 3}, std::pair{3, 4}}) {
        const QVariant v = m_copies.value(r, column);
        Label3[label]->setText(v.isNull() ? QString() : db::moneyValue(v).toString());
    }
    const int titleRow = mrd->currentRow() - 1;
    const QVariant callNumber = titleRow >= 0 ? m_titles.value(titleRow, 4) : QVariant();
    setValue(5, text::copyCallNumber(callNumber, m_copies.value(r, 5)));
    {
        const QSignalBlocker block(grd);
        if (loan.rowCount() == 0) {
            grd->clearToTwoRows();
            showheads();
            Text1->selectAll();
        } else {
            grd->fill(loan, {}, {3, 4});
            showheads();
        }
    }
    srd->markRow(row);
}

void frm_yjts::listFailed(const QString& message) {
    // Where the list's own connection could not be opened anew, the server may have
    // ended the window's session too: it is opened anew, and the reader told which.
    const quint64 search = m_searchAsked;
    m_session->ask([](db::Database&) {}, [this, search, message](std::exception_ptr error) {
        if (search != m_searchAsked) return;  // another search was asked for since
        try {
            if (error) std::rethrow_exception(error);
            if (m_session->timesReopened() == m_reopenedAtSearch)
                return ui::dialogs().info(QStringLiteral("SHOW_TSXX ERROR:") + message);
        } catch (const search::ServerUnreachable& e) {
            return unreachable(e.message());
        } catch (const std::exception&) {
        }
        ui::dialogs().info(QStringLiteral("与数据库服务器的连接中断了，检中的书目没有全部列出：请重新检索。"));
    });
}

void frm_yjts::closeEvent(QCloseEvent* event) {
    // The picker closes with the window, and nothing is searched for it.
    for (catforms::frm_fzfl* open : findChildren<catforms::frm_fzfl*>()) {
        open->disconnect(this);
        open->close();
    }
    QWidget::closeEvent(event);
}

}  // namespace folium::tiqo
