/*
 * Checks, by a table of inputs and expected outputs, that qtFileFilter turns the
 * "description|patterns" filter form into Qt's "description (patterns);;…" form.
 */
#include "common/dialogs/file_filter.h"

#include <gtest/gtest.h>

using folium::ui::qtFileFilter;

TEST(FileFilter, ProgramsFormBecomesQtForm)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"数据文件|*.bak|全部文件|*.*", "数据文件 (*.bak);;全部文件 (*.*)"},
        {"MARC文件|*.iso;*.txt", "MARC文件 (*.iso *.txt)"},
        {"Excel文件(*.xls)|*.xls", "Excel文件(*.xls) (*.xls)"},
        {"Image files (*.bmp)|*.bmp|", "Image files (*.bmp) (*.bmp)"},   // a trailing "|" is dropped
        {"Images (*.png *.jpg);;All (*)", "Images (*.png *.jpg);;All (*)"},   // already Qt's form
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
