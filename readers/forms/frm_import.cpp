/*
 * Runs the import wizard from its first step, where the source type, login and file are chosen.
 * The constructor creates the run's ImportWizard and makes it a Qt child of this page, so the
 * shared values live as long as step 1. exec hands over to runSteps, which shows step 1 through
 * the base QDialog::exec. It then builds steps 2 to 4 anew each time they are reached, moving on
 * or back by each step's result until the run is closed or cancelled. The option buttons set the
 * source kind and the file dialog's filter, and Next copies the boxes into the wizard.
 */
#include "frm_import.h"

#include "frm_convertdata.h"
#include "frm_selecttable.h"
#include "frm_setcolums.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/password_box.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace folium::import_forms {

namespace {

// Entries line up by index with the option buttons. Index i is optType[i]'s button-group id and
// its dialog filter, and optType_Click casts it to a SourceKind. Each entry is a label and a
// pattern split by "|".
const char* const kFilters[] = {"MS Excel文件|*.xls", "MS FoxPro数据文件|*.dbf", "MS Access数据文件|*.mdb"};

}  // namespace

Frm_import::Frm_import(WizardVariant variant, db::Database& db, const QString& operatorName, QWidget* parent)
    : WizardPage(*new ImportWizard(variant, db, operatorName, nullptr), "Frm_import",
                 QStringLiteral("欢迎使用Tarvi数据导入工具，您可以在数据导入向导指引下完成外部数据的导入!"), parent) {
    // With this page as its parent, Qt deletes the wizard when step 1 is deleted.
    m_wizard.setParent(this);

    auto* types = new QGroupBox(QStringLiteral("请选择要导入的数据文件类型"), this);
    auto* typesLayout = new QHBoxLayout(types);
    auto* group = new QButtonGroup(this);
    const char* captions[] = {"MS Excel2000", "MS Foxpro 6.0", "MS Access2000"};
    for (int i = 0; i < 3; ++i) {
        optType[i] = new QRadioButton(QString::fromLatin1(captions[i]), types);
        optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
        group->addButton(optType[i], i);
        typesLayout->addWidget(optType[i]);
    }
    // This matches Form_Load, which sets the Excel filter and kind without any click.
    optType[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { optType_Click(id); });

    auto* login = new QGroupBox(QStringLiteral("设置用户名与密码"), this);
    auto* loginLayout = new QGridLayout(login);
    txtUser = new QLineEdit(login);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword = new QLineEdit(login);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    ui::showAsStars(txtPassword);
    loginLayout->addWidget(new QLabel(QStringLiteral("用户名："), login), 0, 0);
    loginLayout->addWidget(txtUser, 0, 1);
    loginLayout->addWidget(new QLabel(QStringLiteral("密  码："), login), 0, 2);
    loginLayout->addWidget(txtPassword, 0, 3);

    auto* fileBox = new QGroupBox(QStringLiteral("选择数据文件"), this);
    auto* fileLayout = new QHBoxLayout(fileBox);
    txtFile = new QLineEdit(fileBox);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setMinimumWidth(300);
    cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)"), fileBox);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Without autoDefault, Browse does not take over as the default button when it has the focus,
    // so Enter stays with Next.
    cmdBrowse->setAutoDefault(false);
    fileLayout->addWidget(new QLabel(QStringLiteral("文件："), fileBox));
    fileLayout->addWidget(txtFile, 1);
    fileLayout->addWidget(cmdBrowse);

    body()->addWidget(types);
    body()->addWidget(login);
    body()->addWidget(fileBox);

    cmdNext = addButton("cmdNext", QStringLiteral("下一步(&N)"));
    cmdNext->setDefault(true);
    cmdCancel = addButton("cmdCancel", QStringLiteral("取消(&C)"));
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    Form_Load();
}

void Frm_import::Form_Load() {
    m_dialogFileName.clear();
    m_filter = QString::fromUtf8(kFilters[0]);
    // Form_Load leaves m_wizard.file as it is; only the type buttons, Browse and Next change it.
    m_wizard.kind = import::SourceKind::Excel;
}

int Frm_import::exec() {
    // Leaving step 1 for step 2 closes it; an opener's delete-on-close must
    // wait until the whole run is over.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const int result = runSteps();
    // deleteLater defers the deletion, so the page is still valid while this exec returns to its
    // caller.
    if (deleteOnClose)
        deleteLater();
    return result;
}

int Frm_import::runSteps() {
    // A wizard closed in an earlier run is opened again; otherwise the first closed() check would
    // end this run at once.
    m_wizard.reopen();
    int stage = 1;
    for (;;) {
        int result;
        if (stage == 1) {
            result = QDialog::exec();
        } else {
            std::unique_ptr<WizardPage> step;
            // Each later step is a new page, destroyed at the end of the loop pass. Going Back to
            // step 2 therefore opens the source and lists its tables again. Any stage past 3 is
            // the conversion step.
            if (stage == 2)
                step = std::make_unique<Frm_SelectTable>(m_wizard, parentWidget());
            else if (stage == 3)
                step = std::make_unique<Frm_SetColums>(m_wizard, parentWidget());
            else
                step = std::make_unique<Frm_ConvertData>(m_wizard, parentWidget());
            result = step->exec();
        }
        // This is checked before the result. Finish, or a close from any step, ends the run as
        // Rejected whatever the step returned.
        if (m_wizard.closed())
            return QDialog::Rejected;
        // Traced: Next in step 1 gives stage 2, and Back there gives stage 1 again with the boxes
        // reset below. Two more Nexts from stage 2 reach stage 4.
        if (result == kNextResult) {
            ++stage;
        } else if (result == kBackResult) {
            --stage;
            if (stage == 1) {
                // Step 1 opens afresh: empty boxes, the Excel option.
                optType[0]->setChecked(true);
                txtUser->clear();
                txtPassword->clear();
                txtFile->clear();
                Form_Load();
            }
        } else {
            // Cancel, the close box, or any result other than Next and Back closes the whole run.
            m_wizard.CloseImportWizard();
            return QDialog::Rejected;
        }
    }
}

// The id comes from the button group, 0 to 2, so it always indexes kFilters. Picking a new type
// also drops the file chosen for the old one.
void Frm_import::optType_Click(int index) {
    m_filter = QString::fromUtf8(kFilters[index]);
    m_wizard.kind = static_cast<import::SourceKind>(index);
    m_wizard.file.clear();
    txtFile->clear();
    m_dialogFileName.clear();
}

void Frm_import::cmdBrowse_Click() {
    ui::FileRequest request;
    request.title = QStringLiteral("打开数据文件");
    request.filter = m_filter;
    const auto chosen = ui::dialogs().openFileName(request);
    if (!chosen)
        return;
    m_dialogFileName = *chosen;
    m_wizard.file = *chosen;
    txtFile->setText(*chosen);
}

void Frm_import::cmdNext_Click() {
    // The box text decides, not the dialog's last pick. A blank or spaces-only box blocks Next.
    const QString file = txtFile->text().trimmed();
    if (file.isEmpty()) {
        ui::dialogs().info(QStringLiteral("未选择数据文件，无法进行下一步操作！"));
        return;
    }
    // The file read is the file shown in the box, typed or chosen.
    m_wizard.file = file;
    m_wizard.user = txtUser->text().trimmed();
    // The password is kept as typed, spaces included, while the user name is trimmed.
    m_wizard.password = txtPassword->text();
    goNext();
}

}  // namespace folium::import_forms
