/*
 * Runs one table of texts through isNumericText and toInteger16, checking each value that converts
 * and the exact message of each error that does not.
 */
#include "common/text/typed_integer.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

struct Case {
    const char* text;
    int value;          // when message is empty
    const char* message;  // the conversion error's text, "" when it converts
};

TEST(TypedInteger, ConvertsAsTheFormsRead) {
    // Halves go to the even neighbour (2.5→2, 3.5→4, -1.5→-2), "32767.5" rounds to 32768 and
    // overflows, and a lone sign or point has no digit.
    const Case cases[] = {
        {"3", 3, ""},          {" 12 ", 12, ""},       {"2.5", 2, ""},         {"3.5", 4, ""},
        {"-0.5", 0, ""},       {"-1.5", -2, ""},       {"0.4", 0, ""},         {"0.6", 1, ""},
        {"12.", 12, ""},       {".5", 0, ""},          {"+7", 7, ""},          {"32767", 32767, ""},
        {"-32768", -32768, ""}, {"32767.5", 0, kOverflow}, {"40000", 0, kOverflow},
        {"-32769", 0, kOverflow}, {"abc", 0, kTypeMismatch}, {"", 0, kTypeMismatch},
        {"   ", 0, kTypeMismatch}, {"1.2.3", 0, kTypeMismatch}, {"1 2", 0, kTypeMismatch},
        {".", 0, kTypeMismatch}, {"-", 0, kTypeMismatch},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // An empty message marks a row that must convert and pass isNumericText.
        if (*c.message == 0) {
            EXPECT_TRUE(isNumericText(text));
            EXPECT_EQ(toInteger16(text), c.value);
        } else {
            try {
                toInteger16(text);
                ADD_FAILURE() << "converted";
            } catch (const ConversionError& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
    }
}

}  // namespace
}  // namespace folium
