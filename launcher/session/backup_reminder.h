#pragma once
// The closing reminder: late in the working day, with the machine's reminder
// setting on, the launcher asks whether the database is to be backed up first.

#include <QString>
#include <QTime>

namespace folium::launcher {

// The time of day from which closing asks.
inline const QTime kBackupReminderTime{16, 30, 0};

// The setting value that switches the reminder on; anything else is off.
inline const QString kPromptOn = QStringLiteral("1");
inline const QString kPromptOff = QStringLiteral("0");

// Whether closing at `now` must ask, given the stored `prompt` value.
bool shouldAskBackup(const QString& promptValue, const QTime& now);

// The question asked.
QString backupQuestion();

}  // namespace folium::launcher
