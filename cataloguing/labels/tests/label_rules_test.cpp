// The settings checks, the sheet layout and the barcode sheet, without a database.
#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/labels/label_settings.h"
#include "cataloguing/labels/label_sheet.h"
#include "cataloguing/labels/reprint_list.h"

#include <gtest/gtest.h>

using namespace folium::labels;
using folium::cat::LabelAlign;
using folium::cat::LabelParams;

namespace {

// Twelve boxes in SettingsBox order that every check accepts.
SettingsBoxes defaultsTyped() {
    return {"210", "297", "8", "3", "10", "10", "30", "5", "20", "20", "30", "10"};
}

TEST(LabelSettings, TypedNumbersRoundHalfToEven) {
    // "10.5" gives 10 and "11.5" gives 12 by rounding a half to even. "32767.5" rounds to 32768
    // and is refused as beyond 16 bits, and a sign or a second point is not a typed number.
    const struct {
        const char* typed;
        std::optional<qint16> value;
    } cases[] = {{"10.5", 10}, {"11.5", 12}, {"12.4", 12}, {"0.6", 1}, {"30.5", 30}, {"30", 30}, {"12.", 12},
                 {"", std::nullopt}, {"1.2.3", std::nullopt}, {"-3", std::nullopt}, {"3a", std::nullopt},
                 {"32767.4", 32767}, {"32767.5", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(roundedSetting(QString::fromUtf8(c.typed)), c.value) << c.typed;
}

TEST(LabelSettings, ChecksInTheDialogsOrderThenTheColumnCount) {
    const QString columnMessage = QString::fromUtf8(kColumnCountRefused);
    EXPECT_EQ(checkLabelSettings(defaultsTyped()), std::nullopt);
    // The count is judged after rounding: "0.6" is 1 and passes, while "0.4" is 0 and fails.
    // "99999" gets the column message too, because the count check comes before the overflow
    // check.
    const struct {
        const char* ls;
        bool accepted;
    } counts[] = {{"12", true}, {"12.4", true}, {"0.6", true}, {"1", true}, {"13", false}, {"0", false}, {"0.4", false},
                  {"12.5", true} /* 12, the even neighbour */, {"99999", false}};
    for (const auto& c : counts) {
        SettingsBoxes t = defaultsTyped();
        t[size_t(SettingsBox::Ls)] = QString::fromUtf8(c.ls);
        const auto refusal = checkLabelSettings(t);
        if (c.accepted) {
            EXPECT_EQ(refusal, std::nullopt) << c.ls;
        } else {
            EXPECT_EQ(refusal, (SettingsRefusal{SettingsBox::Ls, columnMessage})) << c.ls;
        }
    }
    // Empty boxes: the paper length is checked before the width, the height before the length of the print area.
    SettingsBoxes t = defaultsTyped();
    // With both empty, the length is reported although the width comes first in the array.
    t[size_t(SettingsBox::Wd)] = t[size_t(SettingsBox::Lg)] = "";
    EXPECT_EQ(checkLabelSettings(t), (SettingsRefusal{SettingsBox::Lg, QStringLiteral("纸张长度输入错误！")}));
    t[size_t(SettingsBox::Lg)] = "297";
    EXPECT_EQ(checkLabelSettings(t), (SettingsRefusal{SettingsBox::Wd, QStringLiteral("纸张宽度输入错误！")}));
    t = defaultsTyped();
    // Pwd is checked before Plg, so Pwd is the one refused.
    t[size_t(SettingsBox::Plg)] = t[size_t(SettingsBox::Pwd)] = "x";
    EXPECT_EQ(checkLabelSettings(t), (SettingsRefusal{SettingsBox::Pwd, QStringLiteral("输入错误！")}));
    // A number too large is refused before anything changes.
    t = defaultsTyped();
    // 40000 is a typed number but beyond 32767, so the overflow loop refuses it under its own box.
    t[size_t(SettingsBox::Rt)] = "40000";
    EXPECT_EQ(checkLabelSettings(t)->box, SettingsBox::Rt);
}

TEST(LabelSheet, DefaultSheetPlacesThreeLabelsOf30By15mm) {
    // The expected numbers give a box width of 1701 twips (30 mm), a line height of 284 (5 mm,
    // 283.5 rounded up) and labels starting 40 mm apart.
    const LabelSheetLayout sheet = labelSheetLayout(LabelParams::defaults());
    ASSERT_EQ(sheet.boxes.size(), 36);
    for (int k = 0; k < 3; ++k)
        for (int line = 0; line < 3; ++line) {
            const LabelBox& b = sheet.boxes[3 * k + line];
            EXPECT_TRUE(b.visible);
            EXPECT_EQ(b.geometry, QRect(int(std::lround(k * 40 * 56.7)), line * 284, 1701, 284)) << k << line;
        }
    EXPECT_EQ(sheet.boxes[0].column, "a");
    EXPECT_EQ(sheet.boxes[8].column, "i");
    // With three labels, boxes 9 to 35 are hidden and bound to j, the spare column at index 9.
    for (int b = 9; b < 36; ++b) {
        EXPECT_FALSE(sheet.boxes[b].visible);
        EXPECT_EQ(sheet.boxes[b].column, "j");
    }
    EXPECT_EQ(sheet.bandHeight, 3 * 284 + 567);  // 25 mm
    // The rounded band is within two twips of the exact 25 mm, which is 1417.5.
    EXPECT_NEAR(sheet.bandHeight, 25 * 56.7, 2);
    // 30 mm of left margin, in twips.
    EXPECT_EQ(sheet.leftMargin, 1701);
    EXPECT_TRUE(sheet.portrait);
}

TEST(LabelSheet, ColumnsAndAlignmentsFollowTheParameters) {
    LabelParams p = LabelParams::defaults();
    p.ls = 12;
    p.fa = 1;
    const LabelSheetLayout all = labelSheetLayout(p);
    // At 12 labels the table uses all 36 template columns and has no spare.
    EXPECT_EQ(labelTableColumns(12), labelTemplateColumns());
    EXPECT_EQ(labelTemplateColumns().mid(34), (QStringList{"a9", "a10"}));
    for (const LabelBox& b : all.boxes) EXPECT_TRUE(b.visible);
    EXPECT_EQ(all.boxes[35].column, "a10");
    EXPECT_EQ(all.boxes[33].alignment, LabelAlign::Right);
    EXPECT_EQ(all.boxes[34].alignment, LabelAlign::Left);

    p.ls = 1;
    // One label uses a, b and c, with d as the spare that the 33 hidden boxes show.
    EXPECT_EQ(labelTableColumns(1), (QStringList{"a", "b", "c", "d"}));
    const LabelSheetLayout one = labelSheetLayout(p);
    EXPECT_TRUE(one.boxes[2].visible);
    EXPECT_FALSE(one.boxes[3].visible);
    EXPECT_EQ(one.boxes[35].column, "d");

    p.ls = 0;
    EXPECT_THROW(labelSheetLayout(p), LabelSheetError);
}

TEST(LabelSheet, SevenLabelsFillThreeRowsOfThree) {
    folium::db::ResultTable labels;
    labels.columns = {"flh", "zch", "jc"};
    for (int i = 1; i <= 7; ++i) labels.rows << QVariantList{QStringLiteral("I24%1").arg(i), i, QVariant()};
    // Seven labels in rows of three give rows of 3, 3 and 1 labels, over 10 columns including the
    // spare.
    const folium::db::ResultTable t = labelTable(labels, 3);
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.columns.size(), 10);
    EXPECT_EQ(t.rows[1][3], "I245");
    EXPECT_EQ(t.rows[2][0], "I247");
    // The last row's unused places and the spare column stay Null.
    EXPECT_TRUE(t.rows[2][3].isNull());
    EXPECT_TRUE(t.rows[2][9].isNull());
}

TEST(BarcodeLabels, NineBarcodesMakeRowsOfFourFourOne) {
    QStringList barcodes;
    for (int n = 1; n <= 9; ++n) barcodes << makeBarcode(n, 7);
    // Nine barcodes make rows of four; each barcode is wrapped in asterisks and the last row holds
    // one.
    const folium::db::ResultTable sheet = barcodeSheet(barcodes);
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.rows[0], (QVariantList{"*0000001*", "*0000002*", "*0000003*", "*0000004*"}));
    EXPECT_EQ(sheet.rows[2][0], "*0000009*");
    EXPECT_TRUE(sheet.rows[2][1].isNull());
    EXPECT_TRUE(sheet.rows[2][3].isNull());
}

// The label list's call number: class number, sequence number and the volume
// when there is one; a copy without a volume ends with no "/".
TEST(BarcodeLabels, TheListsCallNumberTakesTheVolumeOnlyWhenThereIsOne) {
    const QVariant none;
    // A Null class leaves a leading "/" and a Null sequence number a trailing one; blanks around a
    // volume are trimmed, so " 2 " gives 2.
    const struct {
        QVariant flh, zch, jc;
        const char* line;
    } cases[] = {
        {"I247", "12", QStringLiteral("上"), "I247/12/上"},
        {"I247", "12", none, "I247/12"},
        {"I247", "12", "", "I247/12"},
        {"I247", "12", "  ", "I247/12"},
        {"I247", "12", " 2 ", "I247/12/2"},
        {none, "12", "2", "/12/2"},
        {"I247", none, none, "I247/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callNumberLine(c.flh, c.zch, c.jc), QString::fromUtf8(c.line))
            << c.flh.toString().toStdString() << "|" << c.zch.toString().toStdString() << "|" << c.jc.toString().toStdString();
}

TEST(BarcodeLabels, NumbersAndLines) {
    EXPECT_EQ(makeBarcode(42, 7), "0000042");
    // A number longer than the width is not cut.
    EXPECT_EQ(makeBarcode(12345678, 7), "12345678");
    // Every number from 91 to 100, both included, with the barcode in column 2 and column 0 Null;
    // a reversed range gives none.
    const folium::db::ResultTable ten = everyNumber("0000091", "0000100", 7);
    ASSERT_EQ(ten.rowCount(), 10);
    EXPECT_EQ(ten.rows[9][2], "0000100");
    EXPECT_TRUE(ten.rows[0][0].isNull());
    EXPECT_EQ(everyNumber("0000100", "0000091", 7).rowCount(), 0);

    EXPECT_TRUE(isBarcodeText("0000001", 7));
    EXPECT_FALSE(isBarcodeText("000001", 7));
    EXPECT_FALSE(isBarcodeText("00a0001", 7));
    EXPECT_FALSE(isBarcodeText("-000001", 7));
    // A thirteen-character title keeps its last nine characters.
    EXPECT_EQ(titleTail(QStringLiteral("中华人民共和国图书馆的故事")), QStringLiteral("共和国图书馆的故事"));
}

}  // namespace
