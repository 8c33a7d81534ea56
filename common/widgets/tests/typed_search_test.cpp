#include "common/widgets/typed_search.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

TEST(FitToColumn, ABoxTakesNoMoreThanItsColumnHolds) {
    QLineEdit box;
    struct Case {
        const char* table;
        const char* column;
        int maxLength;
    };
    const Case cases[] = {
        {"sm", "sm", 500},  {"sm", "isbn", 50}, {"reader", "dzxm", 100}, {"scxx", "tmh", 50},
        {"sm", "fz", 32767},  // no width: Qt's own limit again
        {"", "", 32767},
    };
    for (const Case& c : cases) {
        folium::ui::fitToColumn(&box, c.table, c.column);
        EXPECT_EQ(box.maxLength(), c.maxLength) << c.table << "." << c.column;
    }
    // A text typed for a wider column is cut when the column chosen is narrower.
    folium::ui::fitToColumn(&box, "sm", "sm");
    box.setText(QString(300, u'书'));
    folium::ui::fitToColumn(&box, {"sm", "isbn"});
    EXPECT_EQ(box.text().size(), 50);
    box.insert(QStringLiteral("more"));
    EXPECT_EQ(box.text().size(), 50);
}

TEST(FitToColumn, AnEditableListsLineAndNothingElse) {
    QComboBox list;
    list.setEditable(true);
    folium::ui::fitToColumn(&list, "sm", "flh");
    EXPECT_EQ(list.lineEdit()->maxLength(), 50);
    QComboBox fixed;
    folium::ui::fitToColumn(&fixed, "sm", "flh");  // no line to fit: nothing happens
    QTextEdit area;
    folium::ui::fitToColumn(&area, "sm", "flh");
    folium::ui::fitToColumn(nullptr, "sm", "flh");
}

TEST(FitToColumn, ABoxFollowsTheChoiceOfItsColumn) {
    QWidget window;
    QComboBox field(&window);
    field.addItems({QStringLiteral("题名"), QStringLiteral("ISBN")});
    QRadioButton pool(QStringLiteral("读者"), &window), catalogue(QStringLiteral("书目"), &window);
    catalogue.setChecked(true);
    QLineEdit box(&window);
    folium::ui::fitToChosenColumn(&box, {&field, &pool, &catalogue}, [&] {
        if (pool.isChecked()) return folium::db::TextColumn{QStringLiteral("reader"), QStringLiteral("dzxm")};
        return folium::db::TextColumn{QStringLiteral("sm"), field.currentIndex() == 1 ? QStringLiteral("isbn") : QStringLiteral("sm")};
    });
    EXPECT_EQ(box.maxLength(), 500);  // fitted at once
    field.setCurrentIndex(1);
    EXPECT_EQ(box.maxLength(), 50);
    pool.setChecked(true);
    EXPECT_EQ(box.maxLength(), 100);
    catalogue.setChecked(true);
    EXPECT_EQ(box.maxLength(), 50);
}

}  // namespace
