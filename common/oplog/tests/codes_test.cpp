// The operation log's code tables and each program's codes.
#include "common/oplog/operation_log.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace folium::oplog;

namespace {

TEST(LogCodes, TextsPerVariant) {
    // The same code is looked up in both tables, so each row checks an action text and a system
    // text.
    struct Row {
        LogVariant variant;
        qint16 code;
        const char* action;
        const char* system;
    };
    // Code 3 is empty in Standard but "操作" in Administration. Readers gives "错误" even for -1. Code
    // 6 is "报表中心" only in ReportCentre, and 7 is empty everywhere.
    const Row rows[] = {
        {LogVariant::Standard, 0, "进入", "图书采购"},       {LogVariant::Standard, 1, "退出", "图书编目"},
        {LogVariant::Standard, 2, "错误", "期刊管理"},       {LogVariant::Standard, 3, "", "读者管理"},
        {LogVariant::Standard, 6, "", "系统保留"},           {LogVariant::Standard, 7, "", ""},
        {LogVariant::Administration, 3, "操作", "读者管理"}, {LogVariant::Administration, 4, "", "图书流通"},
        {LogVariant::Readers, 2, "错误", "期刊管理"},        {LogVariant::Readers, 3, "错误", "读者管理"},
        {LogVariant::Readers, -1, "错误", ""},               {LogVariant::ReportCentre, 6, "", "报表中心"},
        {LogVariant::ReportCentre, 5, "", "系统管理"},
    };
    for (const Row& r : rows) {
        // The variant is printed as an int because the enum class has no stream operator.
        EXPECT_EQ(LogActionText(r.variant, r.code), QString::fromUtf8(r.action)) << int(r.variant) << " " << r.code;
        EXPECT_EQ(LogSystemText(r.variant, r.code), QString::fromUtf8(r.system)) << int(r.variant) << " " << r.code;
    }
}

TEST(LogCodes, EachProgramItsSystemAndVariant) {
    // Administration and MarcTools share system 5 and their variant. ReportCentre uses the
    // reserved code 6.
    const std::tuple<LogProgram, qint16, LogVariant> rows[] = {
        {LogProgram::Cataloguing, 1, LogVariant::Standard},     {LogProgram::Acquisitions, 0, LogVariant::Standard},
        {LogProgram::Periodicals, 2, LogVariant::Standard},     {LogProgram::Readers, 3, LogVariant::Readers},
        {LogProgram::Circulation, 4, LogVariant::Standard},     {LogProgram::Administration, 5, LogVariant::Administration},
        {LogProgram::MarcTools, 5, LogVariant::Administration}, {LogProgram::ReportCentre, 6, LogVariant::ReportCentre},
    };
    // Each program is checked on its own, so one wrong mapping names the program that has it.
    for (const auto& [program, system, variant] : rows) {
        EXPECT_EQ(systemCodeOf(program), system);
        EXPECT_EQ(variantOf(program), variant);
    }
}

}  // namespace
