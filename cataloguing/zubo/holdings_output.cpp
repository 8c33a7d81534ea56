/*
 * Implements the selection-box helpers and the list export that the holdings lists share.
 */
#include "holdings_output.h"

#include "cataloguing/routines/para_lists.h"
#include "common/db/dates.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/widgets/notices.h"
#include "common/listexport/export_recordset.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>

namespace folium::zubo {

void upperCaseTyping(QComboBox* box) {
    QLineEdit* edit = box->lineEdit();
    if (!edit) return;
    // textEdited fires only on the operator's typing, not on the setText below, so the handler
    // does not re-enter itself.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end. The position is kept so that typing in mid-text
        // continues where it was.
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

void fillLocations(db::Database& db, QComboBox* box) {
    const cat::ComboItems locations = cat::SetCombo(db, QStringLiteral("gcdz"));
    box->clear();
    // When reading fails, the notice is shown and the box ends up holding only 所有藏址.
    if (!locations.filled()) ui::showNotice(locations.notice);
    else box->addItems(locations.items);
    box->insertItem(0, QString::fromUtf8(kAnyLocation));
    // With locations A and B stored, the list is 所有藏址, A, B and index 1 selects A. With none
    // stored, the count is 1 and index 0 selects 所有藏址.
    box->setCurrentIndex(box->count() > 1 ? 1 : 0);
}

bool firstEntryChosen(const QComboBox* box) {
    // An empty box never counts as having its first entry chosen.
    return box->count() > 0 && box->currentText() == box->itemText(0);
}

QString todayText() { return db::dateText(platform::clock().today()); }

bool exportList(const ListExport& request) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ui::FileRequest file;
    file.title = QStringLiteral("导出报表");
    file.filter = QStringLiteral("Excel文件(*.xlsx)|*.xlsx|所有文件(*.*)|*.*");
    file.fileName = QDir(folder).filePath(request.proposedName + QStringLiteral(".xlsx"));
    file.defaultSuffix = QStringLiteral("xlsx");
    const std::optional<QString> chosen = ui::dialogs().saveFileName(file);
    if (!chosen) return false;
    const Outcome<bool> done =
        listexport::ExportRecordset(request.libraryName, request.rows, *chosen, request.title, request.infoLine,
                                   request.headings, {.money = {QStringLiteral("jg")}, .numbers = {QStringLiteral("sl")}});
    ui::showNotice(done.notice);
    // Returns true once a file was chosen, whether or not the write succeeded; the notice tells
    // which.
    return true;
}

}  // namespace folium::zubo
