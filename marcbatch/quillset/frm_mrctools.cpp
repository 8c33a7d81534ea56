/*
 * Holds a list of MARC records as byte texts, shows the chosen one in a field grid, and writes the
 * list out as an ISO file or imports it into the pool, depending on the save button's caption.
 * Selecting a list row first offers to save changes to the shown record back into its slot, then
 * unpacks the new record into m_table and m_leader. A Prompts adapter routes the record routines'
 * questions to dialogs and marks the record modified whenever they change the table. Closing sets
 * m_closing and bumps m_readId, which the running loops check to stop.
 */
#include "frm_mrctools.h"

#include "marcbatch/forms/form_resize.h"
#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/pool/pool_import.h"
#include "marcbatch/records/record_stamp.h"
#include "marcbatch/records/unpack_record.h"

#include "cataloguing/marc/record_defaults.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/platform/output_file.h"
#include "common/text/describe.h"
#include "common/text/gbk.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace folium::quillset {

// The record routines ask through the dialogs seam and redraw this grid.
class frm_MrcTools::Prompts : public marc::MarcPrompts {
public:
    explicit Prompts(frm_MrcTools& form) : m_form(form) {}
    void inform(const QString& text) override { ui::dialogs().info(text); }
    bool askYesNo(const QString& text) override { return ui::dialogs().askYesNo(text); }
    // Any change a record routine makes sets RecordModified, so moving to another row asks whether
    // to save.
    void tableChanged() override {
        m_form.RecordModified = true;
        m_form.ShowMarcGrid();
    }

private:
    frm_MrcTools& m_form;
};

namespace {

// The object name is Latin-1, while the caption and tip are UTF-8. Geometry is fixed and later
// scaled by the resize layout.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip, QRect at) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(tip));
    b->setGeometry(at);
    return b;
}

}  // namespace

frm_MrcTools::frm_MrcTools(QuillsetSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db), m_defs(db), m_prompts(std::make_unique<Prompts>(*this)) {
    setObjectName(QStringLiteral("frm_MrcTools"));
    setWindowTitle(QStringLiteral("Marc工具"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    buildGrid();
    buildList();
    resize(800, 540);
    setMinimumSize(800, 540);
    Form_Load();
}

frm_MrcTools::~frm_MrcTools() = default;

marc::MarcPrompts& frm_MrcTools::prompts() { return *m_prompts; }

void frm_MrcTools::buildList() {
    auto* frame = new QGroupBox(QStringLiteral("书目列表"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(562, 2, 234, 340);
    biblst = new QListWidget(frame);
    biblst->setObjectName(QStringLiteral("biblst"));
    biblst->setGeometry(8, 22, 218, 236);
    pgb = new QProgressBar(frame);
    pgb->setObjectName(QStringLiteral("pgb"));
    pgb->setTextVisible(false);
    pgb->setGeometry(8, 264, 218, 16);
    Label1 = new QLabel(QStringLiteral("处理进度："), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 284, 218, 22);
    Label2 = new QLabel(QStringLiteral("未选择Marc文件"), frame);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 308, 218, 22);

    auto* ops = new QGroupBox(QStringLiteral("操  作"), this);
    ops->setObjectName(QStringLiteral("Frame2"));
    ops->setGeometry(562, 346, 234, 190);
    CmdAdd = button(ops, "CmdAdd", "选择(&B)", "选择要导入的Marc文件", {10, 26, 104, 34});
    CmdDel = button(ops, "CmdDel", "暂停(&P)", "继续/暂停读取Marc文件中的数据", {120, 26, 104, 34});
    CmdDel->setEnabled(false);
    CmdMdf = button(ops, "CmdMdf", "第一条(&F)", "显示读出的第一条数据", {10, 76, 104, 34});
    CmdCancel = button(ops, "CmdCancel", "最后条(&L)", "显示读出的最后一条数据", {120, 76, 104, 34});
    CmdSave = button(ops, "CmdSave", "导出(&O)", "将读取数据导出为Marc文件!", {10, 126, 104, 34});
    CmdClose = button(ops, "CmdClose", "关闭(&C)", "关闭Marc处理工具", {120, 126, 104, 34});

    // Clearing the list reports row -1, which is ignored.
    connect(biblst, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) biblst_Click(row);
    });
    connect(CmdAdd, &QPushButton::clicked, this, &frm_MrcTools::CmdAdd_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frm_MrcTools::CmdDel_Click);
    connect(CmdMdf, &QPushButton::clicked, this, &frm_MrcTools::CmdMdf_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frm_MrcTools::CmdCancel_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frm_MrcTools::CmdSave_Click);
    // Close goes through done(), which stops a running read or import.
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::close);
}

// CmdSave_Click dispatches on this caption, so this switches the button from export to import.
void frm_MrcTools::setImportMode() {
    CmdSave->setToolTip(QStringLiteral("将读取数据导入Tarvi图书文献管理系统!"));
    CmdSave->setText(QStringLiteral("导入(&I)"));
}

void frm_MrcTools::Form_Load() {
    try {
        m_table.clear();
        marc::LoadDefaultTemplate(m_table, m_defs, *m_prompts);
        ShowMarcGrid();
        // A single empty entry makes CmdSave_Click refuse until records have been read. An index
        // of -1 means no list row is shown.
        RecordTexts = {QByteArray()};
        ShownRecordIndex = -1;
        RecordModified = false;
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(folium::describe(e));
    }
}

void frm_MrcTools::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The first resize records the layout as built. Later resizes are laid out against that
    // record.
    if (!m_laidOut) {
        marcbatch::SaveLayout(*this);
        m_laidOut = true;
        return;
    }
    marcbatch::ResizeLayout(*this);
}

void frm_MrcTools::done(int result) {
    // Closing stops a running or paused read at its next turn.
    ReadPaused = false;
    m_closing = true;
    ++m_readId;
    QDialog::done(result);
}

// ---- the record list ------------------------------------------------------

void frm_MrcTools::biblst_Click(int k) {
    try {
        if (RecordModified) {
            const bool save = ui::dialogs().messageBox(QStringLiteral("当前记录已被修改，您确认保存修改的数据吗？"), {},
                                                       ui::Icon::Information, ui::Buttons::YesNo) == ui::Button::Yes;
            if (save) {
                commitEditors();
                const QByteArray t = m_table.makeMarcRecordBytes(m_leader);
                // An empty record or an empty 200$a returns here. RecordModified and the shown
                // index stay as they were, and row k is not loaded.
                if (t.isEmpty()) return;
                const QString title = marc::MarcGetField(QByteArrayView(t), u"200", u"a");
                if (title.isEmpty()) return;
                bool store = true;
                // A record that was read only in part loses its unread fields when saved, so a
                // second confirmation is asked.
                if (!m_cutShort.isEmpty())
                    store = ui::dialogs().askYesNo(
                        QStringLiteral("该记录未能完整读出（%1），保存后将只保留显示的字段。确认保存吗？").arg(m_cutShort));
                // The slot is written only when the shown index is in range, and its list text
                // becomes the record's 200$a title.
                if (store && ShownRecordIndex >= 0 && ShownRecordIndex < RecordTexts.size()) {
                    RecordTexts[ShownRecordIndex] = t;
                    if (QListWidgetItem* item = biblst->item(ShownRecordIndex)) item->setText(title);
                }
            }
        }
        // This is reached whether the changes were saved or declined.
        RecordModified = false;
        ShownRecordIndex = k;
        biblst->setToolTip(QStringLiteral("当前选中第[%1]条记录!").arg(k + 1));
        // An index past the stored texts gives empty text, and UnpackRecord judges it.
        const QString text = k < RecordTexts.size() ? gbk::decode(RecordTexts[k]) : QString();
        const marcbatch::UnpackResult r = marcbatch::UnpackRecord(text, m_table, m_leader);
        if (!r.ok()) {
            ui::dialogs().messageBox(QStringLiteral("Marc数据错误：") + r.refused);
            return;
        }
        m_cutShort = r.cutShort;
        // Rows get their field names from the definitions before display.
        marcbatch::NameRows(m_table, m_defs);
        ShowMarcGrid();
        if (!m_cutShort.isEmpty()) ui::dialogs().info(QStringLiteral("Marc数据不完整：") + m_cutShort);
    } catch (const std::exception& e) {
        ui::dialogs().info(folium::describe(e));
    }
}

void frm_MrcTools::CmdMdf_Click() {
    // Setting the row emits currentRowChanged, which loads it. If that row is already current, no
    // signal is sent and nothing reloads.
    if (biblst->count() > 0) biblst->setCurrentRow(0);
}

void frm_MrcTools::CmdCancel_Click() {
    if (biblst->count() > 0) biblst->setCurrentRow(biblst->count() - 1);
}

// ---- writing the list out -------------------------------------------------

void frm_MrcTools::CmdSave_Click() {
    // Nothing has been read yet.
    if (RecordTexts.isEmpty() || RecordTexts[0].isEmpty()) return;
    if (CmdSave->text() == u"导出(&O)")
        exportList();
    else if (CmdSave->text() == u"导入(&I)")
        importList();
}

void frm_MrcTools::exportList() {
    // The suggested file name is "Folium" followed by today's date text.
    const auto name = ui::dialogs().saveFileName(
        {QStringLiteral("保存为CNMARC数据文件"), QStringLiteral("MARC文件|*.ISO|所有文件|*.*"),
         QStringLiteral("Folium") + marcbatch::DateText(platform::clock().today()), QString()});
    if (!name || name->trimmed().isEmpty()) return;
    try {
        pgb->setRange(0, int(RecordTexts.size()));
        pgb->setValue(0);
        Label1->setText(QStringLiteral("导出进度："));
        platform::OutputFile out(*name);
        qint64 n = 0;
        try {
            // Each written index moves the bar and the count label.
            n = marcbatch::writeRecordList(out.device(), RecordTexts, [this](qsizetype i) {
                pgb->setValue(int(i));
                Label2->setText(QString::number(i));
            });
        } catch (const std::runtime_error& e) {
            // A write error is handed to the output file before commit runs, and n stays 0.
            out.fail(QString::fromUtf8(e.what()));  // the system's words, a full disk named as such
        }
        out.commit();
        Label2->setText(QStringLiteral("导出完成，共[%1]条记录").arg(n));
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Marc处理错误：") + folium::describe(e));
    }
}

void frm_MrcTools::importList() {
    if (!ui::dialogs().askYesNo(QStringLiteral("您确认要导入以上数据到Kavio图书文献管理系统吗？"), {},
                                ui::Icon::Information))
        return;
    try {
        marcbatch::PoolImport import(m_db, m_session.operatorName);
        pgb->setRange(0, int(RecordTexts.size()) - 1);
        pgb->setValue(0);
        Label1->setText(QStringLiteral("导出进度："));
        for (int c = 0; c < RecordTexts.size(); ++c) {
            try {
                import.add(RecordTexts[c]);
            } catch (const std::exception& e) {
                Label2->setText(QStringLiteral("成功导入[%1]条记录").arg(import.added()));
                ui::dialogs().info(QStringLiteral("Marc处理错误：") + folium::describe(e));
                return;
            }
            pgb->setValue(c);
            Label2->setText(QString::number(c));
            // Processing events here keeps the window live and lets a close set m_closing, which
            // is checked after each record.
            QCoreApplication::processEvents();
            if (m_closing) break;
        }
        Label2->setText(QStringLiteral("成功导入[%1]条记录").arg(import.added()));
        // Only the first notice is shown.
        if (!import.notices().isEmpty()) ui::dialogs().info(import.notices().first().text);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Marc处理错误：") + folium::describe(e));
    }
}

}  // namespace folium::quillset
