/*
 * Decides from the stored prompt value and the time of day whether closing asks for a backup, and
 * supplies the question.
 */
#include "backup_reminder.h"

namespace folium::launcher {

bool shouldAskBackup(const QString& promptValue, const QTime& now) {
    return promptValue == kPromptOn && now >= kBackupReminderTime;
}

QString backupQuestion() {
    return QStringLiteral("为了您的数据安全，建议您下班前备份本系统数据。您确认现在需要备份数据吗？");
}

}  // namespace folium::launcher
