#pragma once
// A banded report: the design (sections and their controls, fonts, geometry,
// paper) and what one showing sets on it (data source, captions, bindings).
//
// A form builds its report from its own design for every showing, so nothing
// of one showing carries over into the next. A design is code of the form that
// owns it, e.g. `std::unique_ptr<Report> makeDrp()` or `void designDrp(Report&)`
// (a report is neither copied nor moved: its sections refer to it):
//
//   Report drp(QStringLiteral("采购打印"));
//   drp.setFont({QStringLiteral("宋体"), 9, false});        // the default of the controls added after
//   Section& head = drp.addSection(SectionKind::ReportHeader, QStringLiteral("Section4"), 855);
//   head.addLabel(QStringLiteral("Label1"), 567, 0, 7938, 390).setFont({QStringLiteral("宋体"), 15, true})
//       .setAlignment(Alignment::Center);
//   Section& detail = drp.addSection(SectionKind::Detail, QStringLiteral("Section1"), 360);
//   detail.addTextBox(QStringLiteral("Text1"), 570, 75, 2520, 285);
//   detail.addLine(QStringLiteral("Line2"), 150, 360, 9120);
//   ...
//   drp.setDataSource(recordset);                             // a db::Recordset or a db::ResultTable
//   drp.setCaption(QStringLiteral("打印") + reportName);       // the preview window's caption
//   drp.sections(1).controls(1).setCaption(title);            // by number from 1, in design order
//   drp.sections(3).controls(QStringLiteral("text1")).setDataField(QStringLiteral("sm"));  // names ignore case
//   drp.sections(5).controls(QStringLiteral("Function1")).setFunctionType(FunctionType::Sum);
//   drp.show();          // modal preview through ui::dialogs(); true when the operator printed
//   drp.writePdf(path);  // or straight into a PDF file
//
// Sections and controls are numbered from 1 in the order the design adds them.
// Lengths are twips, font sizes points. Label captions "%p" and "%P" print the
// page number and the number of pages. A detail text box prints its field for
// every row; a function computes its total once over all rows (Sum: the exact
// decimal sum of the field; Count: the number of rows whose field holds a value,
// neither Null nor blank text, 0 counting; without a field, the number of rows). A money field is marked
// on its controls with setMoney(true): the data source delivers cents.
//
// Errors (ReportError, at the call): a section or control number or name the
// report lacks; a property the control does not have (a caption on a text box,
// a data field on a label …); a closed recordset as data source. At the
// showing (layOut, show, writePdf): a data field the data source lacks, a sum
// without a data field, a summed value that is no number.
//
// A text box marked as a barcode prints its text (the digits between two "*")
// as a Code 39 symbol: in its own font when that font is installed, otherwise
// drawn as bars. Its font is never replaced by the Chinese font that stands in
// for "宋体" and the other Chinese faces. A text box marked as a picture prints
// the picture its field holds.

#include "common/db/result_table.h"
#include "common/report/page_setup.h"
#include "common/report/report_error.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace folium::db {
class Recordset;
}

namespace folium::report {

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
enum class ControlKind { Label, TextBox, Line, Function };
// The values of the designer's alignment property.
enum class Alignment { Left = 0, Right = 1, Center = 2 };
// The totals this engine computes, by the designer's values.
enum class FunctionType { Sum = 0, Count = 5 };

struct Font {
    QString face = QStringLiteral("宋体");
    double pointSize = 9;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

class Section;

class Control {
public:
    ControlKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    // Label text (labels only).
    const QString& caption() const { return m_caption; }
    Control& setCaption(const QString& caption);
    Control& setCaption(const QDate& date);  // the date as text ("yyyy-MM-dd")

    // Field of the data source (text boxes and functions).
    const QString& dataField() const { return m_dataField; }
    Control& setDataField(const QString& field);

    // Kind of total (functions only); Sum unless the design says otherwise.
    FunctionType functionType() const { return m_function; }
    Control& setFunctionType(FunctionType type);
    Control& setFunctionType(int designerValue);  // 0 or 5; any other value is refused

    const Font& font() const { return m_font; }
    Control& setFont(const Font& font);
    Control& setFontName(const QString& face);
    Control& setFontSize(double points);
    Control& setFontBold(bool bold);

    Alignment alignment() const { return m_alignment; }
    Control& setAlignment(Alignment alignment);

    // Position in the section and size, twips. A line runs from (left, top) to
    // (left + width, top + height).
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Control& setGeometry(int left, int top, int width, int height);
    Control& setLeft(int left);
    Control& setTop(int top);
    Control& setWidth(int width);
    Control& setHeight(int height);

    bool visible() const { return m_visible; }
    Control& setVisible(bool visible);

    // Text boxes and functions: the field is money, held as whole cents as the money
    // columns store them (or a folium::Money). It prints as an amount with two places
    // ("24.00", "-0.50"); a Sum adds the cents exactly and prints the same way.
    bool isMoney() const { return m_money; }
    Control& setMoney(bool money);

    // Text boxes only: the text is a Code 39 barcode ("*digits*").
    bool isBarcode() const { return m_barcode; }
    Control& setBarcode(bool barcode);

    // Text boxes only: the field holds a picture file's bytes, printed into the
    // box (keeping its proportions, on white); bytes that are no picture print nothing.
    bool isPicture() const { return m_picture; }
    Control& setPicture(bool picture);

private:
    friend class Section;
    Control(ControlKind kind, QString name, int left, int top, int width, int height, Font font);
    void require(bool has, const char* property) const;

    ControlKind m_kind;
    QString m_name;
    QString m_caption;
    QString m_dataField;
    FunctionType m_function = FunctionType::Sum;
    Font m_font;
    Alignment m_alignment = Alignment::Left;
    int m_left, m_top, m_width, m_height;
    bool m_visible = true;
    bool m_barcode = false;
    bool m_picture = false;
    bool m_money = false;
};

class Report;

class Section {
public:
    SectionKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }
    int height() const { return m_height; }
    Section& setHeight(int twips);

    int controlCount() const { return int(m_controls.size()); }
    Control& controls(int number);              // from 1
    Control& controls(const QString& name);     // regardless of case
    const Control& controls(int number) const;
    const Control& controls(const QString& name) const;

    // Design: each control takes the report's font as it stands when added.
    Control& addLabel(const QString& name, int left, int top, int width, int height,
                      const QString& caption = {});
    Control& addTextBox(const QString& name, int left, int top, int width, int height);
    Control& addFunction(const QString& name, int left, int top, int width, int height);
    Control& addLine(const QString& name, int left, int top, int width, int height = 0);

private:
    friend class Report;
    Section(Report& report, SectionKind kind, QString name, int height);
    Control& add(ControlKind kind, const QString& name, int left, int top, int width, int height);
    const Control* find(const QString& name) const;

    Report& m_report;
    SectionKind m_kind;
    QString m_name;
    int m_height;
    std::vector<std::unique_ptr<Control>> m_controls;
};

class Report {
public:
    explicit Report(const QString& caption = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);

    PageSetup& page() { return m_page; }
    const PageSetup& page() const { return m_page; }

    const Font& font() const { return m_font; }
    void setFont(const Font& font);

    // Design: one section of each kind, numbered in the order added.
    Section& addSection(SectionKind kind, const QString& name, int height);
    int sectionCount() const { return int(m_sections.size()); }
    Section& sections(int number);             // from 1
    Section& sections(const QString& name);    // regardless of case
    const Section& sections(int number) const;
    const Section* section(SectionKind kind) const;  // nullptr when the design has none

    // The rows the report prints: a copy taken now, every row from the first.
    void setDataSource(const db::ResultTable& table);
    void setDataSource(const db::Recordset& recordset);  // refuses a closed recordset
    const std::optional<db::ResultTable>& dataSource() const { return m_data; }

    // Modal preview through ui::dialogs(), from which the operator prints; true
    // when he printed. `printer` is the program's printer, if it keeps one: it
    // takes the report's paper, orientation and margins.
    bool show(QPrinter* printer = nullptr) const;
    // The whole report as a PDF file (its Chinese text searchable and copyable, see
    // pdf_text_map.h); ReportError when the file cannot be written.
    void writePdf(const QString& path) const;

private:
    friend class Section;
    bool nameTaken(const QString& name) const;

    QString m_caption;
    PageSetup m_page;
    Font m_font;
    std::vector<std::unique_ptr<Section>> m_sections;
    std::optional<db::ResultTable> m_data;
};

}  // namespace folium::report
