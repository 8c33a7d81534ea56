// The operations a form uses on its report: sections and controls by number
// and by name, the properties each kind of control has, and the errors.
#include "order_list.h"

#include <gtest/gtest.h>

using namespace folium::report;
using namespace folium::report::testing;

namespace {

// Returns the ReportError's message, or "(no error)" when the call does not throw. That way a case
// that fails to throw shows as a plain mismatch. Other exception types are not caught.
QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ReportError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST(Design, SectionsAndControlsByNumberAndByNameRegardlessOfCase)
{
    auto r = orderListDesign();
    ASSERT_EQ(r->sectionCount(), 5);
    // "section1" finds Section1 despite the case. It is the third section added, the detail.
    EXPECT_EQ(&r->sections(3), &r->sections(QStringLiteral("section1")));
    EXPECT_EQ(r->sections(3).kind(), SectionKind::Detail);
    Section& detail = r->sections(3);
    // Text1 is control 2 because the detail's line is added before it, as the check below shows.
    EXPECT_EQ(&detail.controls(QStringLiteral("text1")), &detail.controls(2));
    EXPECT_EQ(&detail.controls(QStringLiteral("TEXT1")), &detail.controls(QStringLiteral("Text1")));
    EXPECT_EQ(detail.controls(1).kind(), ControlKind::Line);

    // Properties as designed, and as a showing changes them.
    Control& title = r->sections(1).controls(1);
    // The title keeps the font set on it. Control 2 shows the report's default, 9 points and not
    // bold, as it stood when the control was added.
    EXPECT_EQ(title.font(), (Font{QStringLiteral("宋体"), 15, true}));
    EXPECT_EQ(r->sections(1).controls(2).font(), (Font{QStringLiteral("宋体"), 9, false}));
    EXPECT_EQ(r->sections(5).controls(QStringLiteral("function1")).functionType(), FunctionType::Count);
    EXPECT_EQ(r->sections(5).controls(QStringLiteral("function2")).functionType(), FunctionType::Sum);
    // A QDate caption is stored as yyyy-MM-dd text.
    r->sections(1).controls(3).setCaption(QDate(2026, 3, 1));
    EXPECT_EQ(r->sections(1).controls(3).caption(), QStringLiteral("2026-03-01"));
    // The setters return the control, so they chain. "tExT2" finds the same control as number 3.
    detail.controls(QStringLiteral("tExT2")).setFontName(QStringLiteral("黑体")).setFontSize(12).setFontBold(true);
    EXPECT_EQ(detail.controls(3).font(), (Font{QStringLiteral("黑体"), 12, true}));
}

TEST(Design, WhatAReportLacksRaisesAnErrorTheCallerShows)
{
    auto r = orderListDesign();
    // Sections and controls are numbered from 1, so number 0 is as absent as number 6. A name is
    // looked up only in its own section, yet a new control's name must be unused anywhere in the
    // report, regardless of case. A second Detail section is refused.
    const struct {
        std::function<void()> call;
        QString message;
    } cases[] = {
        {[&] { r->sections(6); }, QStringLiteral("报表中没有第 6 节")},
        {[&] { r->sections(0); }, QStringLiteral("报表中没有第 0 节")},
        {[&] { r->sections(QStringLiteral("Section9")); }, QStringLiteral("报表中没有名为“Section9”的节")},
        {[&] { r->sections(3).controls(5); }, QStringLiteral("报表节“Section1”中没有第 5 个控件")},
        {[&] { r->sections(3).controls(QStringLiteral("Text9")); },
         QStringLiteral("报表节“Section1”中没有名为“Text9”的控件")},
        // A control from another section is not found in this one.
        {[&] { r->sections(3).controls(QStringLiteral("Label1")); },
         QStringLiteral("报表节“Section1”中没有名为“Label1”的控件")},
        {[&] { r->sections(3).controls(2).setCaption(QStringLiteral("x")); },
         QStringLiteral("文本框“Text1”没有 Caption 属性")},
        {[&] { r->sections(1).controls(6).setCaption(QStringLiteral("x")); },
         QStringLiteral("直线“Line3”没有 Caption 属性")},
        {[&] { r->sections(1).controls(1).setDataField(QStringLiteral("sm")); },
         QStringLiteral("标签“Label1”没有 DataField 属性")},
        {[&] { r->sections(3).controls(2).setFunctionType(0); },
         QStringLiteral("文本框“Text1”没有 FunctionType 属性")},
        {[&] { r->sections(5).controls(2).setFunctionType(3); },
         QStringLiteral("函数“Function1”不支持 FunctionType 3")},
        {[&] { r->sections(3).addTextBox(QStringLiteral("label1"), 0, 0, 1, 1); },
         QStringLiteral("报表中已有名为“label1”的控件")},
        {[&] { r->addSection(SectionKind::Detail, QStringLiteral("Section6"), 300); },
         QStringLiteral("报表中已有明细节")},
    };
    // Every case runs against the same report, so a case that did not throw could change the
    // report for the cases after it.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.message);
}

}  // namespace
