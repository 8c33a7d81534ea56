#pragma once
// 检索工具 (frm_yjts): the readers' catalogue search, the search program's one
// window. Ten options and a document type choose what to search; the titles
// found, the chosen title's details and copies, and the chosen copy's current
// loan are shown. It only reads; closing it ends the program.
//
// The window's thread never waits for the server, nor for anything inside one of
// its handlers: its statements (a screen, the session made ready, the picker's
// lists) are requests to its connection's own thread (search/catalogue/
// session_thread.h), whose rows come back to the window as they come, while the
// window repaints and takes what the reader does; the rest of the titles and their
// count come from the list's own connections. A screen is read in one request: a
// search's first page with its first title's copies and that copy's loan; a title's
// copies with the first one's loan; a copy's loan. It is shown whole when it comes,
// only while it is the one asked for last; a screen asked for while another waits
// drops the one waiting. Until it has come the window shows that it searches (a
// busy cursor); 检索 pressed again asks again.

#include "cataloguing/routines/catalogue_session.h"
#include "common/db/search/paged_rows.h"
#include "common/db/result_table.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::search {
class SessionThread;
}

namespace folium::ui {
class RowsGrid;
}

namespace folium::tiqo {

class SearchGrid;

class frm_yjts : public QWidget {
    Q_OBJECT
public:
    explicit frm_yjts(db::Database& db, QWidget* parent = nullptr);
    ~frm_yjts() override;

    QRadioButton* Option[10];  // Option1 … Option10
    QComboBox* CmbLx;
    QLineEdit* Text1;
    QPushButton* Command3;     // 检索(&F)
    QPushButton* Command1;     // 选择分类号(&S)
    QPushButton* Command2;     // 关闭(&C)
    QLabel* Label3[9];         // detail values (题名 0, 丛书名 1, 著者 2, 套价 3, 出版年 4, 索书号 5, 藏址 6, 单价 7, 状态 8)
    QGroupBox* titleFrame;
    QGroupBox* copyFrame;
    ui::RowsGrid* mrd;         // titles: the rows of the title list, read as drawn
    SearchGrid* srd;           // copies
    SearchGrid* grd;           // the copy's loan

    // The class number the classification picker leaves (gClassNo).
    cat::CatalogueSession picker;

    void Form_Activate();
    void Command3_Click();
    void Command1_Click();
    void show_tsxx(const QString& term);
    void mrd_Click();
    void srd_Click();

    // Shows the classification picker, and calls `closed` once it has closed; the
    // program's own (tests put a stand-in here).
    std::function<void(std::function<void()> closed)> showClassPicker;

    // Whether the screen asked for last has not come yet.
    bool searching() const { return m_step != m_shownStep; }

    // How many times one of the window's sessions (its own and its title list's two)
    // was made ready for the search, on opening or opening anew (search_session.h).
    int sessionsMadeReady() const { return m_madeReady->load(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Screen;
    int chosenOption() const;  // 1 … 10
    void showheads();
    void setValue(int label, const QVariant& value);
    // Asks for a screen: `read` fills it on the window's connection on its thread
    // (opened anew first when the server ended its session, and then run again: it
    // must be safe to run twice); `shown` shows it once it came, unless another was
    // asked for since. Failures are told here.
    void askScreen(std::function<void(db::Database&, Screen&)> read, std::function<void(Screen&)> shown,
                   std::function<void(const std::exception&)> failed);
    void titlesCame(Screen& screen, quint64 reading);
    // Shows title `row` with its copies and the first copy's loan, as read.
    void showTitle(int row, Screen& screen);
    // Shows copy `row` with its loan, as read.
    void showCopy(int row, const db::ResultTable& loan);
    void classChosen();
    void listFailed(const QString& message);
    void setSearching();
    // Empties the lists and the details: what was shown no longer stands.
    void clearShown();
    // The server cannot be reached: said in Chinese, nothing of the last search left shown.
    void unreachable(const QString& message);
    // The lists go from the last search's screen to the new one in one painting:
    // they paint nothing in between for a moment (kPaintHoldMs), never longer, so
    // that a slow line leaves them painting as ever.
    void holdPainting();
    void releasePainting();

    db::Database& m_db;
    db::PagedRows* m_titlePages;           // the title list: the first screen at once, the rest after it
    const db::ResultTable& m_titles;
    db::ResultTable m_copies;
    bool m_titlesOpen = false;
    bool m_copiesOpen = false;
    std::shared_ptr<std::atomic<int>> m_madeReady = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<search::SessionThread> m_session;  // the window's connection's thread
    quint64 m_step = 0;       // the screen (search, title or copy) asked for last
    quint64 m_shownStep = 0;  // the last screen that came (shown, or failed and told)
    quint64 m_searchAsked = 0;   // the searches asked for
    int m_reopenedAtSearch = 0;  // the window's session's openings when the search was asked
    QTimer* m_paintHold;         // ends holdPainting's moment
};

}  // namespace folium::tiqo
