// Window layout scaling: controls follow the window's size from their
// recorded geometry; Combo1 keeps its height; controls without geometry and
// a form without saved size stay as they are.

#include "marcbatch/forms/form_resize.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

struct Form {
    // The form is the parent of every control below, so each control is deleted with it.
    QWidget form;
    QPushButton* button = new QPushButton("b", &form);
    QComboBox* combo = new QComboBox(&form);
    QTableWidget* grid = new QTableWidget(&form);
    QPushButton* other = new QPushButton("o", &form);

    Form() {
        form.resize(400, 300);
        button->setGeometry(240, 60, 120, 80);
        combo->setObjectName("Combo1");
        // The combo gets its natural height, so the tests can check that scaling leaves that
        // height alone.
        combo->setGeometry(10, 10, 100, combo->sizeHint().height());
        grid->setGeometry(0, 100, 200, 150);
        other->setGeometry(5, 5, 20, 20);
    }
};

TEST(FormResize, TagHoldsTheGeometryEachFollowedByABlank) {
    Form f;
    SaveLayout(f.form);
    EXPECT_EQ(f.button->property("Tag").toString(), "240 60 120 80 ");
    EXPECT_FALSE(f.grid->viewport()->property("Tag").isValid());  // the table places its own parts
    // The picker is added after the first save, and saving again tags it.
    QDateEdit picker(&f.form);
    SaveLayout(f.form);
    EXPECT_TRUE(picker.property("Tag").isValid());
    EXPECT_FALSE(picker.findChild<QLineEdit*>()->property("Tag").isValid());  // and a date picker its own
}

TEST(FormResize, ScalesFromTheRecordAndReturnsToTheDesign) {
    Form f;
    SaveLayout(f.form);
    // Split on blanks, this gives two fields, fewer than four, so ResizeLayout skips the control.
    f.other->setProperty("Tag", "row 3");  // other data: not placed
    const int comboHeight = f.combo->height();

    // Only the width doubles: fx is 2 and fy is 1, so the button goes from 240 60 120 80 to 480 60
    // 240 80.
    f.form.resize(800, 300);
    ResizeLayout(f.form);
    EXPECT_EQ(f.button->geometry(), QRect(480, 60, 240, 80));
    EXPECT_EQ(f.grid->geometry(), QRect(0, 100, 400, 150));
    EXPECT_EQ(f.combo->geometry(), QRect(20, 10, 200, comboHeight));
    EXPECT_EQ(f.other->geometry(), QRect(5, 5, 20, 20));

    f.form.resize(800, 600);
    ResizeLayout(f.form);
    EXPECT_EQ(f.button->geometry(), QRect(480, 120, 240, 160));
    EXPECT_EQ(f.combo->height(), comboHeight);

    // Back at the saved size, every control lands exactly on its design geometry, because each
    // step starts again from the Tag.
    f.form.resize(400, 300);
    ResizeLayout(f.form);
    EXPECT_EQ(f.button->geometry(), QRect(240, 60, 120, 80));
    EXPECT_EQ(f.grid->geometry(), QRect(0, 100, 200, 150));
}

TEST(FormResize, NothingMovesWithoutASavedSize) {
    Form f;
    // With a zero width and height saved, ResizeLayout returns before it touches any control.
    f.form.resize(0, 0);
    SaveLayout(f.form);
    f.form.resize(800, 600);
    ResizeLayout(f.form);
    EXPECT_EQ(f.button->geometry(), QRect(240, 60, 120, 80));
}

}  // namespace
}  // namespace folium::marcbatch

int main(int argc, char** argv) {
    // Widgets can only be made once an application object exists.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
