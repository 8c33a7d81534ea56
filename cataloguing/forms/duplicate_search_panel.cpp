/*
 * Builds the duplicate-search frame over a hits recordset that the form owns: a key list, a term
 * box, a search button, a hit grid and, when the layout asks for them, four commands for the
 * chosen hit. The panel runs no query itself. The button, Enter in the term box and grid clicks
 * call the search and hitClicked callbacks when they are set. The form fills the hits and calls
 * bandHits to show them. takeClickedHit then moves the recordset onto the grid's current row, and
 * currentHit reads that row as a name map.
 */
#include "cataloguing/forms/duplicate_search_panel.h"

#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/forms/form_button.h"
#include "cataloguing/forms/editor_frame.h"
#include "common/db/dates.h"
#include "common/db/guard/recordset.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/isbn/isbn.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace folium::catforms {

namespace {

// Twips to pixels at 15 per pixel, e.g. a left edge of 6780 becomes 452.
QRect inTwips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// formButton uses the form's own button style, otherwise a plain button; the geometry is applied
// to either.
QPushButton* panelButton(QWidget* parent, bool formButton, const char* name, const char* caption, const QRect& at) {
    QPushButton* b = nullptr;
    if (formButton) {
        b = commandButton(parent, name, caption);
    } else {
        b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
    }
    b->setGeometry(at);
    return b;
}

}  // namespace

DuplicateSearchPanel::DuplicateSearchPanel(QWidget* form, db::Recordset& hits, const PanelLayout& layout)
    : QObject(form), m_hits(hits), m_hitKeys(layout.hitKeys) {
    const QFont small = editorFrameFont();
    // An empty caption or key list falls back to the editor's defaults.
    FraCc = new QGroupBox(layout.caption.isEmpty() ? QString::fromUtf8(editor::kSearchFrame) : layout.caption, form);
    FraCc->setObjectName(QString::fromLatin1(layout.frameName));
    FraCc->setFont(small);
    FraCc->setGeometry(inTwips(6780, 0, 4695, layout.frameHeight));
    CmbTj = new QComboBox(FraCc);
    CmbTj->setObjectName(QStringLiteral("CmbTj"));
    CmbTj->addItems(layout.keys.isEmpty() ? editor::SearchKeys() : layout.keys);
    // Without keyChosenAtStart no key is selected, so no term counts as an ISBN until one is
    // chosen.
    if (!layout.keyChosenAtStart) CmbTj->setCurrentIndex(-1);
    CmbTj->setGeometry(inTwips(120, 300, 1100, 330));
    TxtTj = new QLineEdit(FraCc);
    TxtTj->setObjectName(QStringLiteral("TxtTj"));
    TxtTj->setGeometry(inTwips(1260, 300, 2200, 330));
    ui::selectAllOnEntry(TxtTj, ui::LateSelect::Always);
    // The box takes no more than the chosen key's column holds (the pool's columns
    // are the catalogue's).
    ui::fitToChosenColumn(TxtTj, {CmbTj}, [this] { return editor::SearchKeyColumn(QStringLiteral("sm"), CmbTj->currentText()); });
    TxtTj->installEventFilter(this);
    CmdCc = panelButton(FraCc, layout.formButtons, "CmdCc", layout.searchCaption, inTwips(3520, 270, 1050, 390));
    BibGrd = new QTableWidget(FraCc);
    BibGrd->setObjectName(QStringLiteral("BibGrd"));
    BibGrd->setGeometry(inTwips(120, 720, 4455, layout.gridHeight));
    BibGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BibGrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    BibGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    BibGrd->verticalHeader()->hide();
    // A gridRowHeight of 0 keeps Qt's default row height.
    if (layout.gridRowHeight) BibGrd->verticalHeader()->setDefaultSectionSize(layout.gridRowHeight / 15);
    BibGrd->horizontalHeader()->setStretchLastSection(true);  // a grown grid is filled
    ui::keepColumnsFitted(*BibGrd);
    if (layout.hitCommands) {
        CmdDj = panelButton(FraCc, layout.formButtons, "CmdDj", "多卷套录(&W)", inTwips(120, 2940, 1185, 375));
        CmdTl = panelButton(FraCc, layout.formButtons, "CmdTl", "套录(&T)", inTwips(1350, 2940, 1000, 375));
        CmdFb = panelButton(FraCc, layout.formButtons, "CmdFb", "复本(&B)", inTwips(2400, 2940, 1000, 375));
        CmdXs = panelButton(FraCc, layout.formButtons, "CmdXs", "新书(&N)", inTwips(3450, 2940, 1120, 375));
    }

    // search and hitClicked are called only when set, so an unset one makes the button or click do
    // nothing.
    connect(CmdCc, &QPushButton::clicked, this, [this] {
        if (search) search();
    });
    connect(CmbTj, &QComboBox::activated, this, [this] { TxtTj->setFocus(); });
    connect(BibGrd, &QTableWidget::cellClicked, this, [this](int, int) {
        if (hitClicked) hitClicked();
    });
}

bool DuplicateSearchPanel::termReady(db::Database& db, IsbnTerm isbn) {
    // Refused text stops the search first; any key other than ISBN passes the term unchanged.
    if (ui::refuseUnsearchableText({TxtTj})) return false;
    if (CmbTj->currentText() != u"ISBN") return true;
    QString text = TxtTj->text();
    // A hyphenated term is always converted and always passes, even when the conversion gives an
    // empty text.
    if (isbn == IsbnTerm::Hyphenated) {
        const auto converted = isbn::CVTISBN(db, text);
        if (converted.notice) ui::showNotice(*converted.notice);
        TxtTj->setText(converted.value);
        return true;
    }
    // Otherwise only a 13-character term is converted. An empty result refuses the search and puts
    // the focus back in the box; a 10-character term passes untouched.
    if (text.size() != 13) return true;
    const auto converted = isbn::CVT_ISBN(db, text);
    if (converted.notice) ui::showNotice(*converted.notice);
    TxtTj->setText(converted.value);
    if (converted.value.isEmpty()) {
        TxtTj->setFocus();
        return false;
    }
    return true;
}

bool DuplicateSearchPanel::hasHit() const {
    return m_hits.isOpen() && m_hits.recordCount() > 0;
}

QVariantMap DuplicateSearchPanel::currentHit() const {
    QVariantMap hit;
    // Keys are the lower-cased column names; values are those at the recordset's current position.
    for (int c = 0; c < m_hits.columnCount(); ++c) hit[m_hits.columnNames().at(c).toLower()] = m_hits.value(c);
    return hit;
}

QString DuplicateSearchPanel::cellText(const QVariant& v, bool price) {
    // Null and invalid values show empty; a price that cannot be read as money shows its raw text.
    if (v.isNull() || !v.isValid()) return {};
    if (price) {
        // The stored price (whole cents) as an amount.
        try {
            return db::Row({QStringLiteral("jg")}, {v}).money(0).toString();
        } catch (const db::ValueError&) {
            return v.toString();
        }
    }
    if (v.typeId() == QMetaType::QDate) return db::dateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return db::dateTimeText(v.toDateTime());
    return v.toString();
}

void DuplicateSearchPanel::clearHits() {
    BibGrd->clearContents();
    BibGrd->setRowCount(1);
}

// from 0 rebuilds the grid with the recordset's columns. A larger from keeps the rows already
// shown and fills only the later ones.
void DuplicateSearchPanel::fillHits(int from) {
    if (from == 0) {
        BibGrd->clearContents();
        BibGrd->setColumnCount(m_hits.columnCount());
    }
    BibGrd->setRowCount(m_hits.recordCount());
    // -1 when the hits have no jg column, so no column is treated as a price.
    const int price = m_hits.columnIndex(QStringLiteral("jg"));
    for (int r = from; r < m_hits.recordCount(); ++r)
        for (int c = 0; c < m_hits.columnCount(); ++c)
            BibGrd->setItem(r, c, new QTableWidgetItem(cellText(m_hits.valueAt(r, c), c == price)));
}

void DuplicateSearchPanel::bandHits() {
    try {
        if (!m_hits.isOpen() || m_hits.recordCount() == 0) {
            clearHits();
        } else {
            fillHits(0);
            BibGrd->setCurrentCell(0, 1);
        }
        // hitClicked runs after every banding, an empty result included, but only while the frame
        // is enabled.
        if (FraCc->isEnabled() && hitClicked) hitClicked();
        // Headings come after the fill, since fillHits resets the column count that showHeadings
        // may widen.
        showHeadings();
    } catch (const std::exception& e) {
        ui::showPlainFailure(e);
    }
}

void DuplicateSearchPanel::showHeadings() {
    const QStringList headings = QString::fromUtf8(editor::kHitHeadings).split(QLatin1Char('|'));
    // The grid gets at least one column per heading; extra recordset columns stay unlabelled. A
    // width of 0 from HitColumnWidth hides its column.
    if (BibGrd->columnCount() < headings.size()) BibGrd->setColumnCount(int(headings.size()));
    QStringList labels;
    for (int c = 0; c < BibGrd->columnCount(); ++c) labels << (c < headings.size() ? headings[c] : QString());
    BibGrd->setHorizontalHeaderLabels(labels);
    for (int c = 0; c < BibGrd->columnCount(); ++c) {
        const int width = editor::HitColumnWidth(c);
        BibGrd->setColumnHidden(c, width == 0);
        if (width) BibGrd->setColumnWidth(c, width / 15);
    }
    ui::fitColumnsToHeadings(*BibGrd);
}

bool DuplicateSearchPanel::takeClickedHit() {
    if (!hasHit()) {
        BibGrd->setToolTip(QString());
        return false;
    }
    // The current row is clamped into the hits, e.g. -1 with no current row becomes 0.
    const int row = std::clamp(BibGrd->currentRow(), 0, m_hits.recordCount() - 1);
    m_hits.setPosition(row);
    // The tool tip shows columns 1 and 2 of the hit taken.
    BibGrd->setToolTip(m_hits.value(1).toString() + QStringLiteral("  ") + m_hits.value(2).toString());
    return true;
}

void DuplicateSearchPanel::moveHit(int delta) {
    if (!hasHit()) return;
    const int row = BibGrd->currentRow() + delta;
    // Moves past either end are ignored.
    if (row < 0 || row >= m_hits.recordCount()) return;
    BibGrd->setCurrentCell(row, 1);
    BibGrd->selectRow(row);
    if (hitClicked) hitClicked();
}

bool DuplicateSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != TxtTj || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    try {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (search) search();
            return true;
        }
        // Without m_hitKeys, only Enter is taken over.
        if (!m_hitKeys) return false;
        if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveHit(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // With the ISBN key, a lower-case letter is inserted upper-case, so x becomes X.
        if (CmbTj->currentText() == u"ISBN" && !key->text().isEmpty() && key->text() != key->text().toUpper()) {
            TxtTj->insert(key->text().toUpper());
            return true;
        }
    } catch (const std::exception& e) {
        // A failure in the search or click callbacks is shown, and the key is swallowed.
        ui::showFailure(e);
        return true;
    }
    return false;
}

}  // namespace folium::catforms
