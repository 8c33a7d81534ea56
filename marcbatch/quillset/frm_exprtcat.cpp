/*
 * A dialog exports the title list of the pool or of the held catalogue into a workbook file. The
 * constructor places the source radio buttons, the class combo and two buttons at fixed positions,
 * then fills the combo through Form_Load. The export opens the list for the chosen source and
 * class and stops with a message when it is empty. It then asks for a file name proposed from the
 * library name and today's date, writes the workbook and shows the notice that comes back.
 */
#include "frm_exprtcat.h"

#include "quillset_session.h"

#include "marcbatch/catexport/catalogue_list.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/wait_cursor.h"
#include "common/workbook/workbook.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace folium::quillset {

namespace {

// Names and positions a widget and hands it back, so each child is created, named and placed in
// one expression.
template <typename W>
W* catPlace(W* w, const QString& name, QRect at) {
    w->setObjectName(name);
    w->setGeometry(at);
    return w;
}

}  // namespace

Frm_ExprtCat::Frm_ExprtCat(QuillsetSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("Frm_ExprtCat"));
    setWindowTitle(QStringLiteral("导出图书目录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame1 = catPlace(new QGroupBox(QStringLiteral("选择数据来源"), this), QStringLiteral("Frame1"), {6, 4, 271, 54});
    Opt[0] = catPlace(new QRadioButton(QStringLiteral("套录数据"), Frame1), QStringLiteral("Opt_0"), {14, 24, 100, 22});
    Opt[1] = catPlace(new QRadioButton(QStringLiteral("馆藏图书数据"), Frame1), QStringLiteral("Opt_1"), {126, 24, 130, 22});
    // The pool is the source chosen at start.
    Opt[0]->setChecked(true);
    Frame2 = catPlace(new QGroupBox(QStringLiteral("导出类别"), this), QStringLiteral("Frame2"), {6, 62, 271, 60});
    Label1 = catPlace(new QLabel(QStringLiteral("选择类别："), Frame2), QStringLiteral("Label1"), {14, 28, 70, 20});
    cmb = catPlace(new QComboBox(Frame2), QStringLiteral("cmb"), {86, 24, 170, 26});
    // The combo is editable but inserts nothing, so a typed class is used as text without being
    // added to the list.
    cmb->setEditable(true);
    cmb->setInsertPolicy(QComboBox::NoInsert);
    // A typed class takes no more than the chosen data's class numbers hold.
    ui::fitToChosenColumn(cmb, {Opt[0]}, [this] { return marcbatch::CatalogueClassColumn(Opt[0]->isChecked()); });
    CmdExprt = catPlace(new QPushButton(QStringLiteral("导出(&O)"), this), QStringLiteral("CmdExprt"), {100, 136, 82, 32});
    CmdClose = catPlace(new QPushButton(QStringLiteral("关闭(&C)"), this), QStringLiteral("CmdClose"), {192, 136, 82, 32});
    connect(CmdExprt, &QPushButton::clicked, this, &Frm_ExprtCat::CmdExprt_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
    setFixedSize(283, 180);
    Form_Load();
}

void Frm_ExprtCat::Form_Load() {
    QStringList classes;
    // When the read at opening fails, the combo is left untouched.
    if (!ui::readAtOpening(*this, [&] { classes = marcbatch::CatalogueClassList(m_db); })) return;
    cmb->clear();
    cmb->addItems(classes);
    // Index 0 selects the first entry of the class list.
    cmb->setCurrentIndex(0);
}

void Frm_ExprtCat::CmdExprt_Click() {
    try {
        const QString shown = cmb->currentText();
        // A checked Opt[0] means the pool. The combo's text is passed as shown, so a typed class
        // works as well as a listed one.
        db::Recordset rows = marcbatch::OpenCatalogueList(m_db, Opt[0]->isChecked(), shown);
        if (rows.recordCount() == 0) {
            ui::dialogs().info(QString::fromUtf8(marcbatch::kNoCatalogueRows));
            return;
        }
        // One date from the clock both heads the info line and names the proposed file, so the two
        // agree.
        const QDate today = platform::clock().today();
        const QString info = marcbatch::CatalogueInfoLine(today, shown);
        const auto name = ui::dialogs().saveFileName(
            {QStringLiteral("另存为"), QString::fromUtf8(workbook::kFileFilter),
             marcbatch::ProposedCatalogueFileName(m_session.libraryName, today),
             QString::fromUtf8(workbook::kFileSuffix)});
        // A cancelled dialog or an empty name exports nothing.
        if (!name || name->isEmpty()) return;
        ui::WaitCursor wait;
        const Outcome<bool> done = marcbatch::ExportCatalogueList(m_session.libraryName, rows, *name, info);
        // The wait cursor is released before the notice, so the message is not shown under a busy
        // cursor.
        wait.release();
        ui::showNotice(done.notice);
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

}  // namespace folium::quillset
