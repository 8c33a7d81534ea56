#include "admin/maintenance/backup_name.h"

#include <gtest/gtest.h>

namespace folium::admin {
namespace {

TEST(BackupName, ProposedFromTheWorkstationsDateAndTime) {
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2005, 3, 8), QTime(14, 7, 9))), "Folium200538140709.bak");
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2026, 12, 31), QTime(9, 5, 0))), "Folium2026123190500.bak");
}

TEST(BackupName, OnlyLatinLettersAndDigitsStay) {
    const struct {
        const char16_t* in;
        const char* out;
    } cases[] = {
        {u" 2005/03/08 ", "20050308"},
        {u"2:07:09 PM", "20709PM"},
        {u"下午 2:07:09", "20709"},
        {u"二〇〇五年三月八日", ""},
        {u"ａ1-b_2 Ｚ", "1b2"},  // full-width letters are not Latin letters here
        {u"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cvt_dev(QString::fromUtf16(c.in)), QString::fromLatin1(c.out));
}

}  // namespace
}  // namespace folium::admin
