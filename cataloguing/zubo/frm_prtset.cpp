/*
 * Builds the label settings dialog: twelve number boxes for paper, label grid, label size and
 * margins, an orientation choice, three alignment groups and a font button. Form_Load reads the
 * stored row into m_read and shows it, and CmdSav_Click checks the twelve texts before saving them
 * against that row as loaded. Alignment and font choices go straight into the session's
 * labelParams when made, while the numbers and orientation are passed to saveLabelSettings only on
 * saving. An event filter on each box moves focus on Enter and refuses characters other than
 * digits and dots.
 */
#include "frm_prtset.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/labels/label_settings.h"
#include "cataloguing/routines/catalogue_session.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace folium::zubo {

namespace {

// Each box starts with its default text and is kept at most 70 pixels wide.
QLineEdit* numberBox(QWidget* parent, const char* name, const char* initial) {
    auto* box = new QLineEdit(QString::fromUtf8(initial), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaximumWidth(70);
    return box;
}

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// An alignment group: three options whose index is the alignment code.
QGroupBox* alignmentGroup(QWidget* parent, const char* title, const char* name, QRadioButton* (&options)[3]) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QHBoxLayout(group);
    const char* captions[3] = {"左对齐", "右对齐", "居中对齐"};
    for (int i = 0; i < 3; ++i) {
        options[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        options[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        // Exclusivity is per parent, so each group of three works apart from the others.
        options[i]->setAutoExclusive(true);
        layout->addWidget(options[i]);
    }
    return group;
}

}  // namespace

// A fixed-size window with only a title and a close button.
frm_prtset::frm_prtset(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_session(session),
      m_db(db) {
    setObjectName(QStringLiteral("frm_prtset"));
    setWindowTitle(QStringLiteral("标签设置"));

    auto* paper = new QGroupBox(QStringLiteral("纸张大小"), this);
    // Paper defaults to 210 by 297 millimetres.
    TxtWd = numberBox(paper, "TxtWd", "210");
    TxtLg = numberBox(paper, "TxtLg", "297");
    auto* paperLayout = new QGridLayout(paper);
    paperLayout->addWidget(caption("纸张宽度：", paper), 0, 0);
    paperLayout->addWidget(TxtWd, 0, 1);
    paperLayout->addWidget(caption("毫米", paper), 0, 2);
    paperLayout->addWidget(caption("纸张长度：", paper), 1, 0);
    paperLayout->addWidget(TxtLg, 1, 1);
    paperLayout->addWidget(caption("毫米", paper), 1, 2);

    auto* direction = new QGroupBox(QStringLiteral("打印方式"), this);
    direction->setToolTip(QStringLiteral("若使用横向打印，需要将打印机打印方式改为横向！"));
    OptV = new QRadioButton(QStringLiteral("纵向打印"), direction);
    OptV->setObjectName(QStringLiteral("OptV"));
    OptV->setChecked(true);
    OptH = new QRadioButton(QStringLiteral("横向打印"), direction);
    OptH->setObjectName(QStringLiteral("OptH"));
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(OptV);
    directionLayout->addWidget(OptH);

    auto* labelBox = new QGroupBox(QStringLiteral("标签参数"), this);
    TxtHs = numberBox(labelBox, "TxtHs", "8");
    TxtLs = numberBox(labelBox, "TxtLs", "3");
    TxtLs->setToolTip(QStringLiteral("请输入1-12的整数"));
    TxtHj = numberBox(labelBox, "TxtHj", "0");
    TxtJj = numberBox(labelBox, "TxtJj", "0");
    Txtplg = numberBox(labelBox, "Txtplg", "30");
    Txtpwd = numberBox(labelBox, "Txtpwd", "5");
    auto* labelLayout = new QGridLayout(labelBox);
    labelLayout->addWidget(caption("行数：", labelBox), 0, 0);
    labelLayout->addWidget(TxtHs, 0, 1);
    labelLayout->addWidget(caption("列数：", labelBox), 0, 3);
    labelLayout->addWidget(TxtLs, 0, 4);
    labelLayout->addWidget(caption("行距：", labelBox), 1, 0);
    labelLayout->addWidget(TxtHj, 1, 1);
    labelLayout->addWidget(caption("列距：", labelBox), 1, 3);
    labelLayout->addWidget(TxtJj, 1, 4);
    labelLayout->addWidget(caption("打印区域长度：", labelBox), 2, 0);
    labelLayout->addWidget(Txtplg, 2, 1);
    labelLayout->addWidget(caption("毫米", labelBox), 2, 2);
    labelLayout->addWidget(caption("打印区域高度：", labelBox), 2, 3);
    labelLayout->addWidget(Txtpwd, 2, 4);
    labelLayout->addWidget(caption("毫米", labelBox), 2, 5);

    auto* place = new QGroupBox(QStringLiteral("打印位置"), this);
    TxtDb = numberBox(place, "TxtDb", "0");
    TxtBt = numberBox(place, "TxtBt", "0");
    TxtLf = numberBox(place, "TxtLf", "0");
    TxtRt = numberBox(place, "TxtRt", "0");
    auto* placeLayout = new QGridLayout(place);
    const struct {
        const char* text;
        QLineEdit* box;
    } margins[] = {{"顶部：", TxtDb}, {"底部：", TxtBt}, {"左边：", TxtLf}, {"右边：", TxtRt}};
    for (int i = 0; i < 4; ++i) {
        // Two margins per grid row: i / 2 picks the row, (i % 2) × 3 the first of three columns,
        // so 右边 (i = 3) lands in row 1, columns 3 to 5.
        placeLayout->addWidget(caption(margins[i].text, place), i / 2, (i % 2) * 3);
        placeLayout->addWidget(margins[i].box, i / 2, (i % 2) * 3 + 1);
        placeLayout->addWidget(caption("毫米", place), i / 2, (i % 2) * 3 + 2);
    }

    QGroupBox* fa = alignmentGroup(this, "分类号对齐方式", "OptFa", OptFa);
    QGroupBox* za = alignmentGroup(this, "种次号对齐方式", "OptZa", OptZa);
    QGroupBox* ja = alignmentGroup(this, "卷次号对齐方式", "OptJa", OptJa);

    CmdSav = catforms::commandButton(this, "CmdSav", "保存(&S)");
    CmdDft = catforms::commandButton(this, "CmdDft", "字体(&F)");
    CmdCls = catforms::commandButton(this, "CmdCls", "关闭(&C)");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSav);
    buttons->addWidget(CmdDft);
    buttons->addWidget(CmdCls);

    auto* grid = new QGridLayout(this);
    grid->addWidget(paper, 0, 0);
    grid->addWidget(direction, 0, 1);
    grid->addWidget(labelBox, 1, 0, 1, 2);
    grid->addWidget(place, 2, 0, 1, 2);
    grid->addWidget(fa, 3, 0, 1, 2);
    grid->addWidget(za, 4, 0, 1, 2);
    grid->addWidget(ja, 5, 0, 1, 2);
    grid->addLayout(buttons, 6, 0, 1, 2);
    // The dialog takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Same order as box(), so Enter walks the boxes in the order of the row's columns.
    m_chain = {TxtWd, TxtLg, TxtHs, TxtLs, TxtHj, TxtJj, Txtplg, Txtpwd, TxtDb, TxtBt, TxtLf, TxtRt};
    for (QLineEdit* b : m_chain) {
        ui::selectAllOnEntry(b, ui::LateSelect::Always);
        b->installEventFilter(this);
    }

    // Choosing an alignment sets it for the labels printed from now on, saved or not.
    cat::LabelParams& params = m_session.labelParams;
    // Each radio button writes its index into the matching alignment field; toggled also fires
    // when a button is unchecked, so only the newly checked one writes. Form_Load checking the
    // stored options goes through here too, which puts the stored alignments into the session at
    // once.
    QRadioButton* (*groups[3])[3] = {&OptFa, &OptZa, &OptJa};
    qint16* codes[3] = {&params.fa, &params.za, &params.ja};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 3; ++i)
            connect((*groups[g])[i], &QRadioButton::toggled, this, [code = codes[g], i](bool on) {
                if (on) *code = qint16(i);
            });
    // Checking OptH from a stored landscape setting in Form_Load shows this reminder as well.
    connect(OptH, &QRadioButton::toggled, this, [](bool on) {
        if (on) ui::dialogs().info(QString::fromUtf8(labels::kLandscapeReminder));
    });
    connect(CmdSav, &QPushButton::clicked, this, &frm_prtset::CmdSav_Click);
    connect(CmdDft, &QPushButton::clicked, this, &frm_prtset::CmdDft_Click);
    // Closing rejects the dialog, storing nothing, though font and alignment already set in the
    // session stay.
    connect(CmdCls, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

// index runs from 0 to kSettingsBoxes - 1, in the same order as m_chain.
QLineEdit* frm_prtset::box(int index) const {
    QLineEdit* const boxes[labels::kSettingsBoxes] = {TxtWd, TxtLg, TxtHs, TxtLs, TxtHj, TxtJj,
                                                      Txtplg, Txtpwd, TxtDb, TxtBt, TxtLf, TxtRt};
    return boxes[index];
}

void frm_prtset::Form_Load() {
    // Settings that cannot be read are not offered to be saved over.
    if (!ui::readAtOpening(*this, [this] { m_read = labels::loadLabelSettings(m_db); })) return;
    try {
        const std::optional<labels::StoredLabelSettings>& stored = m_read;
        if (!stored) return;  // the first save inserts the row; the boxes keep their first values
        (stored->portrait ? OptV : OptH)->setChecked(true);
        for (int i = 0; i < labels::kSettingsBoxes; ++i)
            if (stored->numbers[size_t(i)]) box(i)->setText(*stored->numbers[size_t(i)]);
        // The stored codes are used as indexes 0 to 2 into the alignment arrays.
        OptFa[stored->fa]->setChecked(true);
        OptZa[stored->za]->setChecked(true);
        OptJa[stored->ja]->setChecked(true);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_prtset::CmdDft_Click() {
    try {
        // The dialog opens on the default label font at 12 points bold, not on the font now in the
        // session.
        QFont initial(QString::fromUtf8(cat::kDefaultLabelFont), 12);
        initial.setBold(true);
        const std::optional<QFont> font = ui::dialogs().selectFont(QStringLiteral("字体"), initial);
        if (!font) return;  // cancelled: the font that was set stays
        cat::LabelParams& params = m_session.labelParams;
        params.frnt = font->family();
        // The size is rounded to the nearest whole point in the default rounding mode, so 10.5
        // becomes 10 and 11.5 becomes 12.
        params.ftsz = qint16(std::nearbyint(font->pointSizeF()));
        params.ftbd = font->bold();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

void frm_prtset::CmdSav_Click() {
    try {
        labels::SettingsBoxes texts;
        // The texts are gathered in box order so a refusal's box index maps back through box().
        for (int i = 0; i < labels::kSettingsBoxes; ++i) texts[size_t(i)] = box(i)->text();
        // A refusal names a message and the box to fix; focus goes there and nothing is saved.
        if (const auto refusal = labels::checkLabelSettings(texts)) {
            ui::dialogs().info(refusal->message);
            box(int(refusal->box))->setFocus();
            return;
        }
        // The dialog closes only when saving returned; a refused or failed save leaves it open
        // with the failure shown.
        labels::saveLabelSettings(m_db, m_read, texts, OptV->isChecked(), m_session.labelParams);
        accept();
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

bool frm_prtset::eventFilter(QObject* watched, QEvent* event) {
    // Only the number boxes are watched; any other object passes through untouched.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return false;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const qsizetype at = m_chain.indexOf(box);
        // Enter moves to the next box, and from the last one (TxtRt) to the save button; the key
        // is consumed.
        if (at + 1 < m_chain.size()) m_chain[at + 1]->setFocus();
        else CmdSav->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Backspace) return false;
    const QString text = key->text();
    // Empty text, non-printing keys and Ctrl combinations pass, so cursor keys and copy and paste
    // still work.
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)) return false;
    // Digits and dots pass; any other printable key, such as '-' or a letter, beeps and is
    // dropped.
    if ((text.at(0) >= u'0' && text.at(0) <= u'9') || text.at(0) == u'.') return false;
    QApplication::beep();
    return true;
}

}  // namespace folium::zubo
