#pragma once
// 期刊报纸订购管理 (frm_bkdg): the periodical catalogue and the subscribers of
// each periodical. Saving a subscriber, or deleting one of several, recounts
// the copies every issue of the year expects.
//
// States: browsing; a periodical found by 查重 (shown, locked); a new
// periodical; a new subscriber; editing (after 修改). The second and third
// buttons switch between 删除 / 保存 and 修改 / 取消.
//
// A periodical no longer in the catalogue whose id subscribers or issues still
// name (rows an older version left) is listed after the catalogue, its boxes empty:
// its subscribers can be deleted (nothing is counted again), then it with its
// issues; nothing else.

#include "periodicals/records/catalogue.h"
#include "periodicals/records/subscribers.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::wopa {

class PeriodicalGrid;

class frm_bkdg : public QDialog {
    Q_OBJECT
public:
    explicit frm_bkdg(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();

    PeriodicalGrid* msgrd1;
    PeriodicalGrid* msgrd2;
    QGroupBox* fraMlList;   // 报刊列表
    QGroupBox* fraDhList;   // 订户列表
    QGroupBox* fraMl;       // 报刊信息
    QGroupBox* fraMlFind;   // the catalogue search, inside 报刊信息
    QGroupBox* fraDh;       // 订户信息
    QWidget* fraDhFields;   // the subscriber's fields, inside 订户信息
    QGroupBox* fraDhFind;   // the subscriber search, inside 订户信息
    QLineEdit* Text1[11] = {};       // 0 name, 1 code, 2 ISSN, 3 address, 8 price, 9 fee (4-7 unused)
    QPlainTextEdit* Text1_10;        // remark
    QComboBox* cmb[4] = {};          // type, frequency, level, language
    QComboBox* cmb1;                 // search field of the catalogue
    QLineEdit* Text2;
    QPushButton* Command1;           // 查重(&F)
    QComboBox* Combo1;               // subscriber number
    QComboBox* Combo2;               // subscriber name
    QDateEdit* dtpk1;
    QLineEdit* Text4[3] = {};        // issues, copies, amount
    QPlainTextEdit* Text4_3;         // remark
    QComboBox* cmb2;                 // search field of the subscribers
    QLineEdit* Text3;
    QPushButton* Command2;           // 查找(&R)
    QPushButton* cmdAdd;             // 新增订户(&A)
    QPushButton* cmdDel;             // 删除(&D) / 保存(&S)
    QPushButton* cmdmdf;             // 修改(&M) / 取消(&C)
    QPushButton* cmdClose;           // 关闭(&X)

    void msgrd1_Click();
    void msgrd2_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdmdf_Click();
    void cmb_Click();
    void Combo1_Click();
    // Entering the amount box: issues × price × copies + fee.
    void Text4_2_GotFocus();

    int cur_qkid = 0;
    int nqs = 0;
    bool is_new = false;

    const QList<periodicals::Periodical>& periodicalList() const { return m_periodicals; }
    const QList<periodicals::Subscriber>& subscriberList() const { return m_subscribers; }
    bool subscribersRead() const { return m_subscribersRead; }

private:
    void show_ml();
    void show_dh();
    void new_ml();
    void new_dh();
    // The subscribers of periodical `id` read and shown, `currentId` chosen; when they
    // cannot be read the failure is told, none is shown nor to be changed or deleted,
    // the list is marked as not read and false returned.
    bool find_dh(int id, int currentId = 0);
    void readSubscribers(int id);
    // The catalogue read again; false (told, the lists marked as not read) when it cannot be.
    bool readCatalogue();
    void showCatalogue();
    void dropCatalogue();
    void dropSubscribers();
    void bindPeriodicals(int currentId);
    void bindSubscribers(int currentId);
    void browse();
    void editButtons();
    void save();
    void remove();
    // A subscriber's check that stopped the save: its message (none: stopped
    // silently) and the box to mend.
    struct Refusal {
        QString message;
        QWidget* box = nullptr;
    };
    std::optional<periodicals::Periodical> periodicalFromBoxes();
    std::optional<periodicals::Subscriber> subscriberFromBoxes(Refusal* refusal);
    periodicals::ExpectedCopiesRun run(int year);
    int currentSubscriberId() const;
    // The periodical shown is one gone that subscribers or issues still name.
    bool currentGone() const;

    db::Database& m_db;
    QList<periodicals::Periodical> m_periodicals;  // the catalogue, in id order
    int m_cur = -1;                                // the periodical shown
    bool m_newPeriodical = false;                  // a new periodical is being entered
    bool m_subscribersRead = false;  // m_subscribers and m_issues are the periodical's as read
    QList<periodicals::Subscriber> m_subscribers;  // the subscribers of the periodical shown
    int m_curDh = -1;                              // the subscriber shown
    periodicals::PeriodicalIssues m_issues;        // the issues of the periodical shown, read with its subscribers
    bool m_newSubscriber = false;                  // a new subscriber is being entered
};

}  // namespace folium::wopa
