/*
 * Tests the entry-key helpers on a real, active dialog: Enter in a box running a given step
 * instead of the default button, Enter pressing a focused button, whole-text selection on entry
 * with a rule for a late selection, and focus in and out actions. Each test builds a fresh
 * EntryDialog, installs one helper, moves the focus or clicks keys through QTest, and checks the
 * focus, the selection or the press counts.
 */
#include "common/widgets/entry_keys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using folium::ui::LateSelect;

namespace {

// A shown, active dialog with two boxes, a text area and a default button that has the focus.
struct EntryDialog {
    QDialog dialog;
    // Members are initialised in declaration order, so dialog exists before these children are
    // created; being its children, they are deleted with it.
    QLineEdit* first = new QLineEdit(QStringLiteral("first text"), &dialog);
    QLineEdit* second = new QLineEdit(QStringLiteral("second text"), &dialog);
    QPlainTextEdit* area = new QPlainTextEdit(QStringLiteral("some lines\nmore"), &dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // Counts clicks on the default button, so a test can prove whether Enter reached it.
    int defaultPressed = 0;

    EntryDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, area, ok}) layout->addWidget(w);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++defaultPressed; });
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ok->setFocus();  // the boxes start unfocused, so each test's first focus is an entry
    }
    // Two rounds of event processing let work queued by a focus change, such as the late
    // selection, run before the test checks.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST(EntryKeys, EnterInABoxRunsTheFormsStepInsteadOfTheDefaultButton) {
    EntryDialog d;
    folium::ui::onEnterKey(d.first, [&] { d.second->setFocus(); });
    d.first->setFocus();
    QTest::keyClick(d.first, Qt::Key_Return);
    EXPECT_TRUE(d.second->hasFocus());
    d.first->setFocus();
    QTest::keyClick(d.first, Qt::Key_Enter);
    EXPECT_TRUE(d.second->hasFocus());
    // Neither key reached the default button while the helper was installed on the box.
    EXPECT_EQ(d.defaultPressed, 0);
    // A box without the helper still reaches the default button.
    d.second->setFocus();
    QTest::keyClick(d.second, Qt::Key_Return);
    EXPECT_EQ(d.defaultPressed, 1);
}

TEST(EntryKeys, EnterOnAFocusedButtonPressesIt) {
    EntryDialog d;
    auto* other = new QPushButton(QStringLiteral("Other"), &d.dialog);
    d.dialog.layout()->addWidget(other);
    int pressed = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++pressed; });
    folium::ui::pressOnEnter(other);
    // With autoDefault off, the focused button does not become the dialog's default, so Enter
    // presses only it.
    EXPECT_FALSE(other->autoDefault());
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    QTest::keyClick(other, Qt::Key_Enter);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(d.defaultPressed, 0);
}

TEST(EntryKeys, EnteringABoxSelectsAllOfItsText) {
    EntryDialog d;
    folium::ui::selectAllOnEntry(d.first);
    folium::ui::selectAllOnEntry(d.area, LateSelect::Always);
    d.first->setFocus();
    d.settle();
    EXPECT_EQ(d.first->selectedText(), QStringLiteral("first text"));
    d.area->setFocus();
    d.settle();
    // A QTextCursor selection reports line breaks as U+2029, so the expected text swaps '\n' for
    // it.
    EXPECT_EQ(d.area->textCursor().selectedText(), d.area->toPlainText().replace(QLatin1Char('\n'), QChar(0x2029)));
}

TEST(EntryKeys, TheLateSelectionFollowsTheChosenRuleWhenTheFocusMovedOn) {
    for (const LateSelect late : {LateSelect::WhileFocused, LateSelect::Always}) {
        EntryDialog d;
        folium::ui::selectAllOnEntry(d.first, late);
        d.first->setFocus();
        d.second->setFocus();  // leaving clears the selection before the late one runs
        d.settle();
        // WhileFocused drops the late selection once the focus has moved to second; Always still
        // applies it.
        EXPECT_EQ(d.first->hasSelectedText(), late == LateSelect::Always);
    }
}

TEST(EntryKeys, FocusChangesRunTheirActions) {
    EntryDialog d;
    QStringList seen;
    folium::ui::onFocusChange(d.first, [&] { seen << QStringLiteral("in"); }, [&] { seen << QStringLiteral("out"); });
    folium::ui::onFocusChange(d.second, {}, {});  // empty actions are allowed
    d.first->setFocus();
    d.second->setFocus();
    // Focus entering second runs only its empty actions, so first's in and out are the only
    // entries.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("in"), QStringLiteral("out")}));
}

}  // namespace
