/*
 * Builds the frame shared by every wizard step as a modal dialog. The frame has a white banner
 * holding the instruction label, a body layout for the step's own controls, a sunken rule and a
 * row of buttons aligned to the right. Each page adds itself to the wizard's steps when
 * constructed and removes itself when destroyed, so the list holds only live pages. Esc and the
 * close box go through reject, which asks the wizard to close the import before the page ends as
 * Rejected.
 */
#include "wizard_page.h"

#include "import_wizard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::import_forms {

WizardPage::WizardPage(ImportWizard& wizard, const char* name, const QString& banner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_wizard(wizard) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("数据导入向导"));
    setModal(true);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("picBanner"));
    top->setAutoFillBackground(true);
    QPalette p = top->palette();
    p.setColor(QPalette::Window, Qt::white);
    top->setPalette(p);
    top->setFrameShape(QFrame::StyledPanel);
    m_banner = new QLabel(banner, top);
    m_banner->setObjectName(QStringLiteral("lblBanner"));
    m_banner->setWordWrap(true);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(m_banner);
    top->setMinimumHeight(56);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(top);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(12, 8, 12, 8);
    outer->addLayout(m_body, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(12, 0, 12, 0);
    // The stretch is added first, so buttons added later by addButton line up at the right.
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
    wizard.steps << this;
}

QPushButton* WizardPage::addButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    m_buttons->addWidget(b);
    return b;
}

WizardPage::~WizardPage() {
    m_wizard.steps.removeAll(this);
}

// The wizard is told first, and only then does this page finish with Rejected.
void WizardPage::reject() {
    m_wizard.CloseImportWizard();
    done(QDialog::Rejected);
}

}  // namespace folium::import_forms
