#pragma once
// 期刊报纸登到管理 (frm_bkdd): checking in the copies of periodical issues that
// have arrived. The periodicals listed have an issue still short of its
// expected copies; the issues listed are those of the year chosen in
// "订购年份". The last check-in can be taken back (取消); 修改 corrects the
// arrived copies of an issue by hand (then 保存, or 取消 to leave).

#include "periodicals/records/catalogue.h"
#include "periodicals/records/checkin.h"
#include "periodicals/records/subscribers.h"

#include <QDialog>

#include <optional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::wopa {

class PeriodicalGrid;

inline constexpr char kCheckInCaption[] = "登到(&O)";
inline constexpr char kCorrectionCaption[] = "保存(&S)";

class frm_bkdd : public QDialog {
    Q_OBJECT
public:
    explicit frm_bkdd(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();

    QComboBox* cmb1;
    QLineEdit* Text2;
    QPushButton* Command1;   // 查找(&F)
    QLabel* Label3[12] = {};
    PeriodicalGrid* msgrd1;
    PeriodicalGrid* msgrd2;
    QDateEdit* dtpk2;        // 订购年份
    QComboBox* cmb2;         // the issues
    QLabel* Label4_2;        // subscribers reaching the issue
    QLabel* Label4_3;        // expected copies
    QLineEdit* Tydsl;        // arrived copies
    QLineEdit* Text1;        // quantity to check in
    QDateEdit* dtpk1;        // check-in date
    QPlainTextEdit* Text4_3; // remark
    QPushButton* cmdAdd;     // 登到(&O) / 保存(&S)
    QPushButton* cmdDel;     // 取消(&C)
    QPushButton* cmdmdf;     // 修改(&M)
    QPushButton* cmdClose;   // 关闭(&X)

    void msgrd1_Click();
    void cmb2_Click();
    void Command1_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdmdf_Click();

    int currentPeriodical() const { return m_qkid; }
    const QList<periodicals::IssueRow>& issueRows() const { return m_issues; }

private:
    void show_ml();
    void showIssue();
    bool validate();
    void checkIn();
    void storeCorrection();
    int count_dh(int qs) const;
    // The arrived copies of an issue as this window knows them: as read, or as it
    // last wrote them itself (a check-in, its undo, a correction).
    std::optional<int> arrivedAsKnown(const periodicals::IssueKey& key) const;
    void knowArrived(const periodicals::IssueKey& key, int arrived);

    db::Database& m_db;
    QList<periodicals::Periodical> m_periodicals;
    int m_qkid = 0;
    QList<periodicals::IssueRow> m_issues;
    int m_issue = -1;
    std::optional<periodicals::CheckInUndo> m_undo;  // the last check-in, while it can be taken back
    int m_year = 0;                                   // the year whose issues are listed
    // The arrived copies this window wrote since the issues were read; the counts
    // shown stay as read.
    QList<std::pair<periodicals::IssueKey, int>> m_written;
};

}  // namespace folium::wopa
