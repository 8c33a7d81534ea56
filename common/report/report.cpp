/*
 * Builds the report model: a Report owns its sections and each Section owns its controls through
 * unique_ptr, so references handed out stay valid as more are added. Names are unique across the
 * whole report, sections and controls alike, ignoring case, and an empty name is never taken.
 * Setters check that a property belongs to the control's kind and throw ReportError otherwise;
 * each returns the control so calls chain. The data source is held as a ResultTable, filled from a
 * recordset when given one.
 */
#include "common/report/report.h"

#include "common/db/guard/recordset.h"
#include "common/report/value_text.h"

namespace folium::report {

namespace {

// Names of the control kinds, used in error messages.
QString kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return QStringLiteral("标签");
    case ControlKind::TextBox: return QStringLiteral("文本框");
    case ControlKind::Line: return QStringLiteral("直线");
    case ControlKind::Function: return QStringLiteral("函数");
    }
    return {};
}

QString sectionKindName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::ReportHeader: return QStringLiteral("报表标头");
    case SectionKind::PageHeader: return QStringLiteral("页标头");
    case SectionKind::Detail: return QStringLiteral("明细节");
    case SectionKind::PageFooter: return QStringLiteral("页注脚");
    case SectionKind::ReportFooter: return QStringLiteral("报表注脚");
    }
    return {};
}

}  // namespace

// ---- Control --------------------------------------------------------------

Control::Control(ControlKind kind, QString name, int left, int top, int width, int height, Font font)
    : m_kind(kind), m_name(std::move(name)), m_font(std::move(font)), m_left(left), m_top(top), m_width(width),
      m_height(height)
{
}

// Builds the message from the kind, the name and the property: a text box Text1 asked for Caption
// gives "文本框“Text1”没有 Caption 属性".
void Control::require(bool has, const char* property) const
{
    if (!has)
        throw ReportError(QStringLiteral("%1“%2”没有 %3 属性").arg(kindName(m_kind), m_name, QLatin1String(property)));
}

Control& Control::setCaption(const QString& caption)
{
    require(m_kind == ControlKind::Label, "Caption");
    m_caption = caption;
    return *this;
}

// The date is formatted by displayText, the same text a date field prints.
Control& Control::setCaption(const QDate& date) { return setCaption(displayText(date)); }

Control& Control::setDataField(const QString& field)
{
    require(m_kind == ControlKind::TextBox || m_kind == ControlKind::Function, "DataField");
    m_dataField = field;
    return *this;
}

Control& Control::setMoney(bool money)
{
    require(m_kind == ControlKind::TextBox || m_kind == ControlKind::Function, "Money");
    m_money = money;
    return *this;
}

Control& Control::setFunctionType(FunctionType type)
{
    require(m_kind == ControlKind::Function, "FunctionType");
    m_function = type;
    return *this;
}

// Accepts only the integer values of Sum and Count; any other number throws before the type
// changes.
Control& Control::setFunctionType(int designerValue)
{
    require(m_kind == ControlKind::Function, "FunctionType");
    if (designerValue != int(FunctionType::Sum) && designerValue != int(FunctionType::Count))
        throw ReportError(QStringLiteral("函数“%1”不支持 FunctionType %2").arg(m_name).arg(designerValue));
    m_function = FunctionType(designerValue);
    return *this;
}

// Font, alignment, geometry and visibility apply to every kind, so these setters make no kind
// check.
Control& Control::setFont(const Font& font)
{
    m_font = font;
    return *this;
}

Control& Control::setFontName(const QString& face)
{
    m_font.face = face;
    return *this;
}

Control& Control::setFontSize(double points)
{
    m_font.pointSize = points;
    return *this;
}

Control& Control::setFontBold(bool bold)
{
    m_font.bold = bold;
    return *this;
}

Control& Control::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

Control& Control::setGeometry(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    return *this;
}

Control& Control::setLeft(int left)
{
    m_left = left;
    return *this;
}

Control& Control::setTop(int top)
{
    m_top = top;
    return *this;
}

Control& Control::setWidth(int width)
{
    m_width = width;
    return *this;
}

Control& Control::setHeight(int height)
{
    m_height = height;
    return *this;
}

Control& Control::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

Control& Control::setBarcode(bool barcode)
{
    require(m_kind == ControlKind::TextBox, "Barcode");
    m_barcode = barcode;
    return *this;
}

Control& Control::setPicture(bool picture)
{
    require(m_kind == ControlKind::TextBox, "Picture");
    m_picture = picture;
    return *this;
}

// ---- Section --------------------------------------------------------------

Section::Section(Report& report, SectionKind kind, QString name, int height)
    : m_report(report), m_kind(kind), m_name(std::move(name)), m_height(height)
{
}

Section& Section::setHeight(int twips)
{
    m_height = twips;
    return *this;
}

// Numbers start at 1; 0 or a number past the last control throws.
const Control& Section::controls(int number) const
{
    if (number < 1 || number > controlCount())
        throw ReportError(QStringLiteral("报表节“%1”中没有第 %2 个控件").arg(m_name).arg(number));
    return *m_controls[size_t(number - 1)];
}

Control& Section::controls(int number)
{
    // Reuses the const lookup and casts const away; the section is non-const in this overload.
    return const_cast<Control&>(std::as_const(*this).controls(number));
}

const Control* Section::find(const QString& name) const
{
    // Case is ignored and unnamed controls never match, so find("") finds nothing.
    for (const auto& c : m_controls)
        if (!c->name().isEmpty() && c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

const Control& Section::controls(const QString& name) const
{
    if (const Control* c = find(name))
        return *c;
    throw ReportError(QStringLiteral("报表节“%1”中没有名为“%2”的控件").arg(m_name, name));
}

Control& Section::controls(const QString& name)
{
    return const_cast<Control&>(std::as_const(*this).controls(name));
}

Control& Section::add(ControlKind kind, const QString& name, int left, int top, int width, int height)
{
    // The check covers every section of the report, not only this one.
    if (m_report.nameTaken(name))
        throw ReportError(QStringLiteral("报表中已有名为“%1”的控件").arg(name));
    // The control takes the report's font as it is now; changing the report font later leaves
    // existing controls unchanged.
    m_controls.push_back(std::unique_ptr<Control>(new Control(kind, name, left, top, width, height, m_report.font())));
    return *m_controls.back();
}

Control& Section::addLabel(const QString& name, int left, int top, int width, int height, const QString& caption)
{
    return add(ControlKind::Label, name, left, top, width, height).setCaption(caption);
}

Control& Section::addTextBox(const QString& name, int left, int top, int width, int height)
{
    return add(ControlKind::TextBox, name, left, top, width, height);
}

Control& Section::addFunction(const QString& name, int left, int top, int width, int height)
{
    return add(ControlKind::Function, name, left, top, width, height);
}

Control& Section::addLine(const QString& name, int left, int top, int width, int height)
{
    return add(ControlKind::Line, name, left, top, width, height);
}

// ---- Report ---------------------------------------------------------------

Report::Report(const QString& caption) : m_caption(caption) {}

Report::~Report() = default;

void Report::setCaption(const QString& caption) { m_caption = caption; }

void Report::setFont(const Font& font) { m_font = font; }

// Section and control names share one namespace: a control named like a section counts as taken.
bool Report::nameTaken(const QString& name) const
{
    if (name.isEmpty())
        return false;
    for (const auto& s : m_sections)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0 || s->find(name))
            return true;
    return false;
}

Section& Report::addSection(SectionKind kind, const QString& name, int height)
{
    // Each kind of section may appear once; a second detail section throws.
    if (section(kind))
        throw ReportError(QStringLiteral("报表中已有%1").arg(sectionKindName(kind)));
    if (nameTaken(name))
        throw ReportError(QStringLiteral("报表中已有名为“%1”的节").arg(name));
    m_sections.push_back(std::unique_ptr<Section>(new Section(*this, kind, name, height)));
    return *m_sections.back();
}

const Section& Report::sections(int number) const
{
    // Sections are numbered from 1 in the order they were added.
    if (number < 1 || number > sectionCount())
        throw ReportError(QStringLiteral("报表中没有第 %1 节").arg(number));
    return *m_sections[size_t(number - 1)];
}

Section& Report::sections(int number) { return const_cast<Section&>(std::as_const(*this).sections(number)); }

Section& Report::sections(const QString& name)
{
    for (const auto& s : m_sections)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return *s;
    throw ReportError(QStringLiteral("报表中没有名为“%1”的节").arg(name));
}

// Returns nullptr when there is no section of that kind; layout treats that as a band of zero
// height that prints nothing.
const Section* Report::section(SectionKind kind) const
{
    for (const auto& s : m_sections)
        if (s->kind() == kind)
            return s.get();
    return nullptr;
}

void Report::setDataSource(const db::ResultTable& table) { m_data = table; }

void Report::setDataSource(const db::Recordset& recordset)
{
    // A closed recordset throws; an open one is read value by value into a table of its own, one
    // row per record.
    if (!recordset.isOpen())
        throw ReportError(QStringLiteral("数据源的记录集未打开"));
    db::ResultTable table;
    table.columns = recordset.columnNames();
    table.rows.reserve(recordset.recordCount());
    for (int r = 0; r < recordset.recordCount(); ++r) {
        QVariantList row;
        row.reserve(table.columnCount());
        for (int c = 0; c < table.columnCount(); ++c)
            row.append(recordset.valueAt(r, c));
        table.rows.append(std::move(row));
    }
    m_data = std::move(table);
}

}  // namespace folium::report
