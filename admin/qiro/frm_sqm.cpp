/*
 * Changes the maintenance code. The old code and the new code, typed twice, go to
 * changeMaintenanceCode, and its CodeChange answer decides what happens next. Each refusal shows
 * an error and puts focus in the box at fault, while Changed confirms and closes the dialog. An
 * exception shows the described error and keeps the dialog open.
 */
#include "frm_sqm.h"

#include "common/auth/maintenance_code.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/password_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::qiro {

frm_sqm::frm_sqm(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_sqm"));
    setWindowTitle(QStringLiteral("修改维护授权码"));
    setModal(true);

    // The intro shows the minimum length from kMinimumMaintenanceCodeLength, the same constant the
    // too-short message uses, so both texts stay in step.
    auto* intro = new QLabel(QStringLiteral("系统初始化和书目数据维护前要输入维护授权码。"
                                            "请先输入原授权码，再把新授权码输入两次（至少%1个字符）。")
                                 .arg(auth::kMinimumMaintenanceCodeLength),
                             this);
    intro->setWordWrap(true);
    auto makeBox = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        // Each box masks its text, holds at most 64 characters and selects its contents on entry.
        ui::showAsStars(box);
        box->setMaxLength(64);
        ui::selectAllOnEntry(box);
        return box;
    };
    TxtOld = makeBox("TxtOld");
    TxtNew = makeBox("TxtNew");
    TxtRepeat = makeBox("TxtRepeat");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原授权码："), TxtOld);
    form->addRow(QStringLiteral("新授权码："), TxtNew);
    form->addRow(QStringLiteral("确认新授权码："), TxtRepeat);

    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(380, sizeHint().height());

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frm_sqm::cmdOk_Click() {
    auth::CodeChange answer;
    try {
        // Every check, including whether the old code matches, happens inside
        // changeMaintenanceCode; the dialog makes no checks of its own.
        answer = auth::changeMaintenanceCode(m_db, TxtOld->text(), TxtNew->text(), TxtRepeat->text());
    } catch (const std::exception& e) {
        ui::dialogs().error(QStringLiteral("修改维护授权码错误：") + folium::describe(e));
        return;
    }
    const auto refuse = [](const QString& text, QLineEdit* box) {
        ui::dialogs().error(text);
        box->setFocus();
    };
    // WrongOldCode focuses the old box, TooShort the new box and NotRepeated the confirmation box,
    // so the user lands on the field to correct.
    switch (answer) {
    case auth::CodeChange::WrongOldCode:
        refuse(QStringLiteral("原维护授权码错误！"), TxtOld);
        return;
    case auth::CodeChange::TooShort:
        refuse(QStringLiteral("新维护授权码至少要%1个字符！").arg(auth::kMinimumMaintenanceCodeLength), TxtNew);
        return;
    case auth::CodeChange::NotRepeated:
        refuse(QStringLiteral("两次输入的新维护授权码不一致！"), TxtRepeat);
        return;
    case auth::CodeChange::Changed:
        ui::dialogs().info(QStringLiteral("维护授权码已经修改，系统初始化和书目数据维护从此使用新的授权码。"));
        // Only Changed accepts the dialog; the cancel button rejects it without storing anything.
        accept();
        return;
    }
}

}  // namespace folium::qiro
