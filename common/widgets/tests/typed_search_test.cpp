/*
 * Tests that fitToColumn limits a line edit to a column's width counted in whole characters rather
 * than UTF-16 units, and that characterLimit reports that limit back. Each test feeds text in by
 * input-method commits, setText and insert, then checks what the box kept and that no surrogate
 * pair was split. The later tests cover widenToHold raising the limit for a longer stored value,
 * the widgets fitToColumn passes over, and fitToChosenColumn refitting a box each time a combo box
 * or radio button changes.
 */
#include "common/widgets/typed_search.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

using folium::ui::characterLimit;
using folium::ui::fitToColumn;

// One character as an input method gives it: a character beyond the basic
// plane comes whole, as its two UTF-16 units.
void type(QLineEdit& box, const QString& character) {
    // A commit-only input method event inserts its whole string at the cursor as one edit, so the
    // validator sees a surrogate pair together rather than one unit at a time.
    QInputMethodEvent commit;
    commit.setCommitString(character);
    QApplication::sendEvent(&box, &commit);
}

bool hasHalfCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        else if (text[i].isSurrogate()) return true;
    }
    return false;
}

TEST(FitToColumn, ABoxTakesNoMoreThanItsColumnHolds) {
    QLineEdit box;
    struct Case {
        const char* table;
        const char* column;
        int maxLength;
    };
    // sm.fz and the empty table and column both expect 32767, the limit a line edit has when no
    // width applies.
    const Case cases[] = {
        {"sm", "sm", 500},  {"sm", "isbn", 50}, {"reader", "dzxm", 100}, {"scxx", "tmh", 50},
        {"sm", "fz", 32767},  // no width: Qt's own limit again
        {"", "", 32767},
    };
    // One box is refitted on every pass, so each call after the first reuses the validator the
    // first call installed.
    for (const Case& c : cases) {
        folium::ui::fitToColumn(&box, c.table, c.column);
        EXPECT_EQ(folium::ui::characterLimit(&box), c.maxLength) << c.table << "." << c.column;
    }
    // A text typed for a wider column is cut when the column chosen is narrower.
    folium::ui::fitToColumn(&box, "sm", "sm");
    // 300 basic-plane characters fit sm.sm's 500; refitting to isbn cuts them to 50, and the
    // insert then adds nothing.
    box.setText(QString(300, u'书'));
    folium::ui::fitToColumn(&box, {"sm", "isbn"});
    EXPECT_EQ(box.text().size(), 50);
    box.insert(QStringLiteral("more"));
    EXPECT_EQ(box.text().size(), 50);
}

// sm.isbn holds 50 characters, scxx.zt 20: whatever plane they come from.
TEST(FitToColumn, ABoxCountsWholeCharacters) {
    // Three characters of two UTF-16 units each: extB.size() is 6, but the box counts 3.
    const QString extB = QString::fromUcs4(U"\U00020000\U0002A6DF\U00020BB7");
    const struct {
        const char* name;
        QString pattern;  // the characters typed, in turn
    } cases[] = {
        {"ascii", QStringLiteral("ab")},
        {"cjk", QStringLiteral("书名")},
        {"extension B", extB},
        {"mixed", QStringLiteral("a书") + extB},
    };
    for (const auto& c : cases) {
        const QList<uint> chars = c.pattern.toUcs4();
        // first(n) repeats the pattern's code points cyclically up to n characters, e.g. "ab"
        // gives first(5) == "ababa", while for extB first(5) is 10 units long.
        const auto first = [&](int n) {
            QString text;
            for (int i = 0; i < n; ++i) text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&chars[i % chars.size()]), 1);
            return text;
        };
        QLineEdit box;
        fitToColumn(&box, "sm", "isbn");
        // The n-th character is the unit-length difference between first(n) and first(n-1), taken
        // from the right, so a pair arrives whole; 51 are typed against a limit of 50.
        for (int i = 0; i < 51; ++i) type(box, first(i + 1).right(first(i + 1).size() - first(i).size()));
        EXPECT_EQ(box.text(), first(50)) << c.name << ": the 51st is refused";
        box.insert(first(5));
        EXPECT_EQ(box.text(), first(50)) << c.name << ": a paste into a full box";
        // Narrowing cuts from the end, leaving the first 20 characters.
        fitToColumn(&box, "scxx", "zt");
        EXPECT_EQ(box.text(), first(20)) << c.name << ": narrowed";

        // Set or pasted beyond the width: the first characters that fit, whole.
        fitToColumn(&box, "sm", "isbn");
        box.setText(first(120));
        EXPECT_EQ(box.text(), first(50)) << c.name << ": set";
        box.clear();
        // 49 digits leave one slot, so of the three characters inserted only the first stays,
        // whole even when it is a pair.
        box.insert(QStringLiteral("0123456789").repeated(4) + QStringLiteral("012345678"));
        box.insert(first(3));
        EXPECT_EQ(box.text().left(49), QStringLiteral("0123456789").repeated(4) + QStringLiteral("012345678")) << c.name;
        EXPECT_EQ(box.text().mid(49), first(1)) << c.name << ": one slot left";
        EXPECT_FALSE(hasHalfCharacter(box.text())) << c.name;
    }
}

// A value an older record holds beyond the width is shown whole, and grows no more.
TEST(FitToColumn, ABoxWidenedToHoldAnOlderValue) {
    // 60 characters beyond the basic plane make 120 UTF-16 units, more than isbn's 50.
    const QString older = QString::fromUcs4(U"\U00020000").repeated(60);
    QLineEdit box;
    fitToColumn(&box, "sm", "isbn");
    // Widening comes before setText, which would otherwise cut the value to 50.
    folium::ui::widenToHold(&box, older);
    box.setText(older);
    EXPECT_EQ(box.text(), older);
    EXPECT_EQ(characterLimit(&box), 60);
    // The cursor goes to the end; the limit is now exactly 60, so the typed "a" is refused.
    box.end(false);
    type(box, QStringLiteral("a"));
    EXPECT_EQ(box.text(), older);
    // Refitting brings back the 50-character limit: older.left(100) is 100 units, which is 50
    // characters.
    fitToColumn(&box, "sm", "isbn");
    EXPECT_EQ(box.text(), older.left(100));
}

// A non-editable combo box, a QTextEdit and a null pointer each leave fitToColumn with nothing to
// do; the test passes as long as none of them crashes.
TEST(FitToColumn, AnEditableListsLineAndNothingElse) {
    QComboBox list;
    list.setEditable(true);
    folium::ui::fitToColumn(&list, "sm", "flh");
    EXPECT_EQ(folium::ui::characterLimit(list.lineEdit()), 50);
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
    // Both radio buttons and the combo box are passed as choices, so a change to any of them calls
    // the lambda and refits the box.
    folium::ui::fitToChosenColumn(&box, {&field, &pool, &catalogue}, [&] {
        if (pool.isChecked()) return folium::db::TextColumn{QStringLiteral("reader"), QStringLiteral("dzxm")};
        return folium::db::TextColumn{QStringLiteral("sm"), field.currentIndex() == 1 ? QStringLiteral("isbn") : QStringLiteral("sm")};
    });
    EXPECT_EQ(folium::ui::characterLimit(&box), 500);  // fitted at once
    field.setCurrentIndex(1);
    EXPECT_EQ(folium::ui::characterLimit(&box), 50);
    // Checking one radio button unchecks the other, and each toggled signal refits the box; both
    // refits read the same state, giving reader.dzxm's 100.
    pool.setChecked(true);
    EXPECT_EQ(folium::ui::characterLimit(&box), 100);
    catalogue.setChecked(true);
    EXPECT_EQ(folium::ui::characterLimit(&box), 50);
}

}  // namespace
