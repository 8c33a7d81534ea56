/*
 * Turns a report and its data rows into pages of positioned items without painting them. Layouter
 * first binds each text box and function to a column index and computes every function's total, so
 * an unknown field or a bad sum throws before any page exists. run() then walks the sections in
 * print order, opening pages through startPage and emitting items through place, which reads the
 * given row. Page-number codes in labels are filled in last, once the page count is fixed.
 */
#include "common/report/layout.h"

#include "common/report/exact_sum.h"
#include "common/report/value_text.h"

#include <map>

namespace folium::report {

QStringList Page::texts(const QString& control) const
{
    QStringList found;
    for (const PageItem& item : items)
        if ((item.kind == ItemKind::Text || item.kind == ItemKind::Barcode) && item.control.compare(control, Qt::CaseInsensitive) == 0)
            found << item.text;
    return found;
}

QList<PageItem> Page::itemsOf(SectionKind section) const
{
    QList<PageItem> found;
    for (const PageItem& item : items)
        if (item.section == section)
            found << item;
    return found;
}

namespace {

// Replaces "%p" with the page number and "%P" with the page count; any other character after "%",
// and a "%" at the very end, are copied unchanged. For example "第%p页/%P" on page 2 of 5 gives
// "第2页/5".
QString resolvePageCodes(const QString& text, int page, int pageCount)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            if (text[i + 1] == QLatin1Char('p')) {
                out += QString::number(page);
                ++i;
                continue;
            }
            if (text[i + 1] == QLatin1Char('P')) {
                out += QString::number(pageCount);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

class Layouter {
public:
    explicit Layouter(const Report& report) : m_report(report)
    {
        if (report.dataSource())
            m_data = *report.dataSource();
        bindFields();
    }

    LaidOutReport run()
    {
        const PageSetup& setup = m_report.page();
        const Section* reportHeader = m_report.section(SectionKind::ReportHeader);
        const Section* pageHeader = m_report.section(SectionKind::PageHeader);
        const Section* detail = m_report.section(SectionKind::Detail);
        const Section* pageFooter = m_report.section(SectionKind::PageFooter);
        const Section* reportFooter = m_report.section(SectionKind::ReportFooter);

        // Bands end at `limit`, where the page footer begins.
        const int limit = setup.pageSize().height() - setup.bottomMargin - height(pageFooter);
        const int rows = m_data.rowCount();
        const int lastRow = rows - 1;

        // The first page's headers use row 0, or -1 when there are no rows, which place treats as
        // no value, so their text boxes print empty.
        startPage(reportHeader, pageHeader, rows > 0 ? 0 : -1);
        if (detail) {
            for (int r = 0; r < rows; ++r) {
                // A break only happens when the page already holds a band below its headers; a
                // band too tall for an empty page is printed there anyway rather than opening
                // pages endlessly.
                if (m_y + detail->height() > limit && m_y > m_contentTop) {
                    // The footer of the page being closed sees row r - 1, the last row printed on
                    // it.
                    place(pageFooter, limit, r - 1);
                    startPage(nullptr, pageHeader, r);
                }
                place(detail, m_y, r);
                m_y += detail->height();
            }
        }
        if (reportFooter) {
            // The report footer moves to a fresh page only when it would cross limit and the
            // current page already has content.
            if (m_y + reportFooter->height() > limit && m_y > m_contentTop) {
                place(pageFooter, limit, lastRow);
                startPage(nullptr, pageHeader, lastRow);
            }
            place(reportFooter, m_y, lastRow);
        }
        // With no rows lastRow is -1, so footer text boxes on the last page stay empty.
        place(pageFooter, limit, lastRow);

        // Only label captions are scanned, so a "%p" arriving from data in a text box prints as it
        // is.
        const int count = int(m_out.pages.size());
        for (int p = 0; p < count; ++p)
            for (PageItem& item : m_out.pages[p].items)
                if (item.source == ControlKind::Label)
                    item.text = resolvePageCodes(item.text, p + 1, count);
        m_out.page = setup;
        return std::move(m_out);
    }

private:
    // An absent section counts as zero height, so without a page footer bands may run down to the
    // bottom margin.
    static int height(const Section* s) { return s ? s->height() : 0; }

    // Every data field must be a column of the data source; totals are computed once.
    void bindFields()
    {
        // Sections and controls are numbered from 1. Controls are keyed by address, which stays
        // fixed because sections hold them through unique_ptr.
        for (int s = 1; s <= m_report.sectionCount(); ++s) {
            const Section& section = m_report.sections(s);
            for (int c = 1; c <= section.controlCount(); ++c) {
                const Control& control = section.controls(c);
                if (control.kind() != ControlKind::TextBox && control.kind() != ControlKind::Function)
                    continue;
                int column = -1;
                if (!control.dataField().isEmpty()) {
                    column = m_data.columnIndex(control.dataField());
                    if (column < 0)
                        throw ReportError(QStringLiteral("数据源中没有字段“%1”（控件“%2”）")
                                              .arg(control.dataField(), control.name()));
                }
                // Every text box and function gets an entry, with -1 for no field; place looks
                // them up with at() and relies on this.
                m_columns[&control] = column;
                if (control.kind() == ControlKind::Function)
                    m_totals[&control] = total(control, column);
            }
        }
    }

    // Count without a field gives the row count; with a field it counts the rows whose value
    // holdsValue accepts. Sum needs a field and adds the whole column, as money when so marked.
    // The result is one text for the whole report, so the function prints the same grand total
    // wherever its section appears.
    QString total(const Control& control, int column) const
    {
        if (control.functionType() == FunctionType::Count) {
            if (column < 0)
                return QString::number(m_data.rowCount());
            qint64 count = 0;
            for (const QVariantList& row : m_data.rows)
                if (holdsValue(row.value(column)))
                    ++count;
            return QString::number(count);
        }
        if (column < 0)
            throw ReportError(QStringLiteral("函数“%1”没有数据字段").arg(control.name()));
        QList<QVariant> values;
        values.reserve(m_data.rowCount());
        for (const QVariantList& row : m_data.rows)
            values.append(row.value(column));
        // Errors from the sums are rethrown with the function's name put before their message.
        try {
            if (control.isMoney())
                return exactMoneySum(values).toString();
            return exactSum(values);
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("函数“%1”：%2").arg(control.name(), e.message()));
        }
    }

    // Only the first call passes the report header; m_contentTop marks where bands begin, which
    // run() uses to tell an empty page.
    void startPage(const Section* reportHeader, const Section* pageHeader, int row)
    {
        m_out.pages.append(Page{});
        m_y = m_report.page().topMargin;
        if (reportHeader) {
            place(reportHeader, m_y, row);
            m_y += reportHeader->height();
        }
        if (pageHeader) {
            place(pageHeader, m_y, row);
            m_y += pageHeader->height();
        }
        m_contentTop = m_y;
    }

    void place(const Section* section, int top, int row)
    {
        if (!section)
            return;
        Page& page = m_out.pages.back();
        const int left = m_report.page().leftMargin;
        for (int c = 1; c <= section->controlCount(); ++c) {
            const Control& control = section->controls(c);
            if (!control.visible())
                continue;
            PageItem item;
            item.source = control.kind();
            item.section = section->kind();
            item.control = control.name();
            // Positions are relative to the section: a control at (100, 50) in a band placed at
            // top 3000 with a 1440 left margin lands at (1540, 3050).
            item.rect = QRect(left + control.left(), top + control.top(), control.width(), control.height());
            item.font = control.font();
            item.alignment = control.alignment();
            switch (control.kind()) {
            case ControlKind::Label:
                item.text = control.caption();
                break;
            case ControlKind::TextBox: {
                // Row bounds are checked because headers and footers may be placed with row -1.
                const int column = m_columns.at(&control);
                // A picture text box takes the column value's bytes as image data; without a value
                // the bytes stay empty and nothing is painted.
                if (control.isPicture()) {
                    item.kind = ItemKind::Picture;
                    if (column >= 0 && row >= 0 && row < m_data.rowCount())
                        item.picture = m_data.rows[row].value(column).toByteArray();
                    break;
                }
                if (column >= 0 && row >= 0 && row < m_data.rowCount())
                    item.text = control.isMoney() ? moneyText(m_data.rows[row].value(column))
                                                  : displayText(m_data.rows[row].value(column));
                // The kind is set after the text, so a barcode carries the same display text a
                // plain text box would.
                if (control.isBarcode())
                    item.kind = ItemKind::Barcode;
                break;
            }
            case ControlKind::Function:
                item.text = m_totals.at(&control);
                break;
            case ControlKind::Line:
                item.kind = ItemKind::Line;
                break;
            }
            page.items.append(std::move(item));
        }
    }

    const Report& m_report;
    db::ResultTable m_data;
    std::map<const Control*, int> m_columns;
    std::map<const Control*, QString> m_totals;
    LaidOutReport m_out;
    int m_y = 0;
    int m_contentTop = 0;
};

}  // namespace

LaidOutReport layOut(const Report& report) { return Layouter(report).run(); }

}  // namespace folium::report
