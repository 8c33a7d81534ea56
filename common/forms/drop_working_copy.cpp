/*
 * Looks for a working copy the restore left on the server and, after the refusal text, asks
 * whether to drop it; each server call runs under a wait cursor.
 */
#include "common/forms/drop_working_copy.h"

#include "common/backup/working_copies.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/wait_cursor.h"

namespace folium::ui {

bool offerToDropWorkingCopy(const db::ConnectionString& cs, const QString& refusal) {
    std::optional<backup::WorkingCopy> copy;
    {
        WaitCursor wait;
        copy = backup::keptWorkingCopy(cs, nullptr);
    }
    if (!copy) return false;
    // A No still returns true, because the refusal was already shown above the question.
    if (!dialogs().askYesNo(refusal + QLatin1Char('\n') + backup::dropWorkingCopyQuestion(*copy))) return true;
    QString error;
    bool dropped;
    {
        WaitCursor wait;
        dropped = backup::dropWorkingCopy(cs, *copy, &error);
    }
    if (dropped) dialogs().info(backup::dropWorkingCopyDone(*copy));
    else dialogs().error(QStringLiteral("删除数据库错误：") + error);
    return true;
}

}  // namespace folium::ui
