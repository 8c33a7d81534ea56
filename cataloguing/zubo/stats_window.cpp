/*
 * Holds the helpers the statistics windows share. These are the date picker with a calendar popup
 * in yyyy-MM-dd form, the same format for dates written into titles, the proposed workbook file
 * name with its save dialog, and the export-done message.
 */
#include "cataloguing/zubo/stats_window.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/workbook/workbook.h"

#include <QDateEdit>

namespace folium::zubo {

QDateEdit* statsDatePicker(QWidget* parent, const char* name, const QDate& date) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setDate(date);
    return picker;
}

QString statsDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QString> askWorkbookName(const QString& libraryName, const QString& title) {
    QString proposed = libraryName + title + statsDateText(platform::clock().today());
    static const QString notInNames = QStringLiteral("\\/:*?\"<>|");
    // Removes the characters listed in notInNames and any control character below 32. For example,
    // a title "A/B" gives a proposed name containing "AB".
    proposed.removeIf([](QChar c) { return notInNames.contains(c) || c.unicode() < 32; });
    ui::FileRequest request;
    request.filter = QString::fromUtf8(workbook::kFileFilter);
    request.fileName = proposed;
    request.defaultSuffix = QString::fromUtf8(workbook::kFileSuffix);
    return ui::dialogs().saveFileName(request);
}

QString exportDoneText(const QString& fileName) {
    return QStringLiteral("数据导出成功，保存为文件[") + fileName + QStringLiteral("]！");
}

}  // namespace folium::zubo
