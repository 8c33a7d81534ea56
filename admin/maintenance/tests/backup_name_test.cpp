/*
 * Checks the proposed backup name: "Folium", then the date, the hour, two-digit minutes and
 * seconds, then ".bak". Month, day and hour are not padded.
 */
#include "admin/maintenance/backup_name.h"

#include <gtest/gtest.h>

namespace folium::admin {
namespace {

TEST(BackupName, ProposedFromTheWorkstationsDateAndTime) {
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2005, 3, 8), QTime(14, 7, 9))), "Folium200538140709.bak");
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2026, 12, 31), QTime(9, 5, 0))), "Folium2026123190500.bak");
}

}  // namespace
}  // namespace folium::admin
