/*
 * Exercises ScriptedDialogs, a Dialogs that answers from queued answers instead of showing
 * windows, and records each request as an Asked entry. Answers queue separately per kind, so
 * message answers and input answers are taken in order independently of each other. DialogsScope
 * makes a scripted instance what dialogs() returns until the scope ends, then puts back the
 * previous one. A request with no queued answer gets a default answer and is also listed in
 * unscripted(). Print requests record the pages drawn, as text items and images.
 */
#include "common/dialogs/scripted_dialogs.h"

#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace folium::ui;

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasAsked)
{
    ScriptedDialogs script;
    DialogsScope scope(script);
    script.answer(Button::No);
    script.answer(Button::Retry);
    script.answerInput(QStringLiteral("abc"));
    script.answerInput(std::nullopt);
    script.answerFile(QStringLiteral("/tmp/x.iso"));

    // Because the queues are separate per kind, the calls interleave: message→No, input→"abc",
    // message→Retry, input→nullopt, file→"/tmp/x.iso".
    EXPECT_EQ(dialogs().messageBox(QStringLiteral("确认退出？"), QStringLiteral("系统提示"), Icon::Question,
                                   Buttons::YesNo),
              Button::No);
    EXPECT_EQ(dialogs().inputBox(QStringLiteral("请输入新单位："), QStringLiteral("添加[单位]")),
              std::optional<QString>(QStringLiteral("abc")));
    EXPECT_EQ(dialogs().messageBox(QStringLiteral("重试？"), {}, Icon::Exclamation, Buttons::RetryCancel), Button::Retry);
    EXPECT_EQ(dialogs().inputBox(QStringLiteral("p"), {}, QStringLiteral("旧值")), std::nullopt);
    FileRequest open{QStringLiteral("打开CNMARC数据文件"), QStringLiteral("MARC文件|*.iso"), QStringLiteral("/data"), {}};
    EXPECT_EQ(dialogs().openFileName(open), std::optional<QString>(QStringLiteral("/tmp/x.iso")));
    // Zero means every queued answer was consumed and none was left over.
    EXPECT_EQ(script.pendingAnswers(), 0);

    const QList<Asked>& asked = script.asked();
    // asked() holds all five requests in call order. Index 3 is the input whose default text was
    // "旧值", and index 4 is the file request.
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[0].kind, DialogKind::Message);
    EXPECT_EQ(asked[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(asked[0].icon, Icon::Question);
    EXPECT_EQ(asked[0].buttons, Buttons::YesNo);
    EXPECT_EQ(asked[1].kind, DialogKind::Input);
    EXPECT_EQ(asked[1].text, QStringLiteral("请输入新单位："));
    EXPECT_EQ(asked[1].title, QStringLiteral("添加[单位]"));
    EXPECT_EQ(asked[3].defaultText, QStringLiteral("旧值"));
    EXPECT_EQ(asked[4].kind, DialogKind::OpenFile);
    EXPECT_EQ(asked[4].file.filter, QStringLiteral("MARC文件|*.iso"));
    // messages() lists only the message boxes' texts, in order.
    EXPECT_EQ(script.messages(), (QStringList{QStringLiteral("确认退出？"), QStringLiteral("重试？")}));
    EXPECT_TRUE(script.unscripted().isEmpty());
}

TEST(ScriptedDialogs, ConveniencesAskTheRightBoxes)
{
    ScriptedDialogs script;
    // info, warning and error are OK boxes with the Information, Exclamation and Critical icons.
    // They take no queued answer and are recorded as unscripted.
    script.info(QStringLiteral("i"));
    script.warning(QStringLiteral("w"), QStringLiteral("t"));
    script.error(QStringLiteral("e"));
    script.answer(Button::No);
    EXPECT_FALSE(script.askYesNo(QStringLiteral("y")));
    script.answer(Button::Cancel);
    EXPECT_FALSE(script.askOkCancel(QStringLiteral("o"), {}, Icon::Information));
    EXPECT_TRUE(script.askYesNo(QStringLiteral("y")));      // unscripted: the default button, Yes
    EXPECT_FALSE(script.askYesNo(QStringLiteral("y"), {}, Icon::Question, Button::No));

    const QList<Asked> boxes = script.asked(DialogKind::Message);
    // Seven boxes in all: three notices and four questions. Only the two questions that had a
    // queued answer are marked scripted.
    ASSERT_EQ(boxes.size(), 7);
    const struct {
        Icon icon;
        Buttons buttons;
        bool scripted;
    } expected[] = {{Icon::Information, Buttons::Ok, false}, {Icon::Exclamation, Buttons::Ok, false},
                    {Icon::Critical, Buttons::Ok, false},    {Icon::Question, Buttons::YesNo, true},
                    {Icon::Information, Buttons::OkCancel, true}, {Icon::Question, Buttons::YesNo, false},
                    {Icon::Question, Buttons::YesNo, false}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(boxes[i].icon, expected[i].icon) << i;
        EXPECT_EQ(boxes[i].buttons, expected[i].buttons) << i;
        EXPECT_EQ(boxes[i].scripted, expected[i].scripted) << i;
    }
    EXPECT_EQ(boxes[1].title, QStringLiteral("t"));
    EXPECT_EQ(boxes[0].button, Button::Ok);
}

TEST(ScriptedDialogs, UnscriptedDialogsAnswerTheDefaultsAndAreRecorded)
{
    ScriptedDialogs script;
    const struct {
        Buttons buttons;
        Button defaultButton;
        Button unscripted;
        Button expected;
    } cases[] = {
        {Buttons::YesNo, Button::None, Button::None, Button::Yes},
        {Buttons::YesNo, Button::No, Button::None, Button::No},
        {Buttons::YesNoCancel, Button::Ok, Button::None, Button::Yes},   // not in the set: first button
        {Buttons::AbortRetryIgnore, Button::Retry, Button::Ignore, Button::Ignore},
        {Buttons::Ok, Button::None, Button::No, Button::Ok},             // configured answer not in the set
        {Buttons::OkCancel, Button::None, Button::Cancel, Button::Cancel},
    };
    for (const auto& c : cases) {
        // An unscripted box answers the configured button if it is in the set, else the default
        // button if it is in the set, else the set's first button. For example, Ignore within
        // AbortRetryIgnore is answered; No against a lone OK falls back to OK.
        script.setUnscriptedButton(c.unscripted);
        EXPECT_EQ(script.messageBox(QStringLiteral("q"), {}, Icon::None, c.buttons, c.defaultButton), c.expected)
            << buttonName(c.expected).toStdString();
    }
    EXPECT_EQ(script.inputBox(QStringLiteral("p"), {}, QStringLiteral("d")), std::nullopt);
    EXPECT_EQ(script.saveFileName({}), std::nullopt);
    EXPECT_EQ(script.selectFolder(QStringLiteral("选择目录"), QStringLiteral("/srv")), std::nullopt);
    EXPECT_EQ(script.selectFont(QStringLiteral("设置条码字体"), QFont(QStringLiteral("宋体"), 12)), std::nullopt);
    QPrinter printer;
    EXPECT_FALSE(script.printerSetup(printer));
    // Eleven unscripted requests: the six boxes, plus input, save, folder, font and printer setup.
    EXPECT_EQ(script.unscripted().size(), 11);
    EXPECT_EQ(script.asked().last().kind, DialogKind::PrinterSetup);
    // A folder request keeps its start folder in file.fileName.
    EXPECT_EQ(script.asked(DialogKind::Folder).first().file.fileName, QStringLiteral("/srv"));
    EXPECT_EQ(script.asked(DialogKind::Font).first().font.family(), QStringLiteral("宋体"));

    script.answerFont(QFont(QStringLiteral("Noto Sans CJK SC"), 24));
    EXPECT_EQ(script.selectFont(QStringLiteral("f"), QFont())->pointSize(), 24);
    // clear() empties the record.
    script.clear();
    EXPECT_TRUE(script.asked().isEmpty());
}

TEST(ScriptedDialogs, PrintPreviewRecordsThePagesDrawn)
{
    ScriptedDialogs script;
    DialogsScope scope(script);
    script.answerPrint(true);

    const bool printed = dialogs().printPreview(QStringLiteral("书标"), [](QPrinter& printer) {
        QPainter painter(&printer);
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
        painter.drawText(QPointF(50, 60), QStringLiteral("第一页"));
        painter.drawRect(QRectF(40, 80, 200, 100));
        printer.newPage();
        painter.translate(10, 20);
        painter.drawText(QPointF(50, 60), QStringLiteral("TP311/12"));
    });
    EXPECT_TRUE(printed);

    const Asked& preview = script.asked().last();
    EXPECT_EQ(preview.kind, DialogKind::Preview);
    EXPECT_EQ(preview.title, QStringLiteral("书标"));
    ASSERT_EQ(preview.pages.size(), 2);
    EXPECT_EQ(preview.pages[0].plainText(), QStringLiteral("第一页"));
    EXPECT_EQ(preview.pages[1].plainText(), QStringLiteral("TP311/12"));
    // Positions are recorded after the painter's transform: (50,60) translated by (10,20) gives
    // (60,80).
    EXPECT_EQ(preview.pages[1].texts[0].position, QPointF(60, 80));   // after the translation
    EXPECT_EQ(preview.pages[0].texts[0].font.pointSize(), 12);

    // The rectangle's edge is black on the first picture; the second page has no rectangle.
    const QImage first = preview.pages[0].image;
    ASSERT_FALSE(first.isNull());
    // The rectangle's top edge runs along y=80 from x=40 to x=240, so the pixel at (140,80) lies
    // on it. The test expects the image to use the painter's coordinates.
    EXPECT_EQ(QColor(first.pixel(140, 80)), QColor(Qt::black));
    EXPECT_EQ(QColor(preview.pages[1].image.pixel(140, 80)), QColor(Qt::white));
}

TEST(ScriptedDialogs, APrintedDocumentKeepsItsTextAndThePrintersPageLayout)
{
    ScriptedDialogs script;
    QTextDocument document;
    document.setPlainText(QStringLiteral("图书馆藏书目录\n第二行"));
    // A QTextDocument preview with no queued answer returns false, but its page is still recorded
    // with the document's text.
    EXPECT_FALSE(script.printPreview(QStringLiteral("目录"), document));   // unscripted: closed unprinted

    QPrinter landscape;
    landscape.setPageOrientation(QPageLayout::Landscape);
    // print returns true here without an answerPrint. The printer passed in is used, so its
    // landscape layout makes the page image wider than it is tall.
    EXPECT_TRUE(script.print(QStringLiteral("条码"), [](QPrinter& p) { QPainter(&p).drawText(10, 10, QStringLiteral("x")); },
                             &landscape));

    const QList<Asked> asked = script.asked();
    ASSERT_EQ(asked.size(), 2);
    ASSERT_EQ(asked[0].pages.size(), 1);
    EXPECT_TRUE(asked[0].pages[0].plainText().contains(QStringLiteral("图书馆藏书目录")));
    EXPECT_TRUE(asked[0].pages[0].plainText().contains(QStringLiteral("第二行")));
    ASSERT_EQ(asked[1].kind, DialogKind::Print);
    ASSERT_EQ(asked[1].pages.size(), 1);
    EXPECT_GT(asked[1].pages[0].image.width(), asked[1].pages[0].image.height());
}

TEST(ScriptedDialogs, ScopeRestoresThePreviousDialogs)
{
    Dialogs* before = &dialogs();
    ScriptedDialogs outer, inner;
    {
        DialogsScope a(outer);
        {
            // Scopes nest: each one restores exactly what was current when it began.
            DialogsScope b(inner);
            EXPECT_EQ(&dialogs(), &inner);
        }
        EXPECT_EQ(&dialogs(), &outer);
    }
    EXPECT_EQ(&dialogs(), before);
}
