/*
 * Shows and stores this machine's backup-reminder setting. The constructor lays out one check box
 * and an OK button, then fills the box from the stored prompt value. The OK slot writes the box
 * back through the module's settings writer. Both steps run inside runHandler, so a ProcessEnd
 * raised while reading or writing ends the launcher instead of escaping the dialog.
 */
#include "frm_prt.h"

#include "launcher/session/backup_reminder.h"
#include "main_function.h"

#include "common/dialogs/dialogs.h"
#include "common/dialogs/qt_dialogs.h"
#include "common/settings/store.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace folium::launcher {

FrmPrt::FrmPrt(MainFunction& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_module(module) {
    setObjectName(QStringLiteral("FrmPrt"));
    setWindowTitle(QStringLiteral("设置提示备份数据库"));

    Chk = new QCheckBox(QStringLiteral("每天提示备份数据库"), this);
    Chk->setObjectName(QStringLiteral("Chk"));
    CmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(Chk);
    layout->addLayout(buttons);
    // Wide enough for the window manager to show the whole title.
    layout->addItem(new QSpacerItem(ui::titleBarWidth(*this), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // SetFixedSize pins the dialog to its size hint, so the spacer above sets the minimum width
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdOk, &QPushButton::clicked, this, &FrmPrt::CmdOk_Click);

    runHandler(m_module, [this] {
        // An empty stored value, or any value other than kPromptOn, leaves the box unticked.
        Chk->setChecked(m_module.GetSet(QString::fromLatin1(settings::kPrompt)) == kPromptOn);
    });
}

void FrmPrt::CmdOk_Click() {
    runHandler(m_module, [this] {
        const QString error = m_module.savekey(m_module.gRegKey, QString::fromLatin1(settings::kPrompt),
                                               Chk->isChecked() ? kPromptOn : kPromptOff);
        // A failed write shows its reason and leaves the dialog open, so the user can try again.
        if (!error.isEmpty()) {
            ui::dialogs().info(error);
            return;
        }
        accept();
    });
}

}  // namespace folium::launcher
