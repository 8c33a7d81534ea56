#pragma once
// Why the loading of a backup into a restore's working copy on PostgreSQL failed
// (backup.h), decided by how pg_restore ended and by the server's codes of what it
// refused (ToolRun::refused, pg_tools.h), never by either's words; in our words with
// what to do, pg_restore's own lines after them. The library is as before.

#include "common/backup/backup.h"
#include "common/backup/pg_tools.h"

#include <QString>

namespace folium::backup {

struct LoadFailure {
    FailureCause cause = FailureCause::Database;
    QString reason;
    bool lineLost = false;  // the line to the server went under the loading
};

// The loading by `reader` (pg_restore) ended as `load` did, for the library
// `library` whose owner `owner` it acted as; `lineLost`: the run's own session to
// the server, idle while it loaded, was found lost after it. In that order:
//   - stopped, or not started: its own reason;
//   - the line lost: the line, not the backup;
//   - a right the server refused (SQLSTATE 42501, insufficient_privilege): which
//     statement, the server's words of the right, and that the backup loads with
//     the owner's rights alone;
//   - ended by a signal, or by an exit status without a word and with nothing the
//     server refused: that it ended on its own, with the signal or the status;
//   - else another refusal of the server, or what pg_restore could not read: the
//     backup file and the version that made it.
LoadFailure loadFailure(const ToolRun& load, const QString& reader, bool lineLost, const QString& library,
                        const QString& owner);

}  // namespace folium::backup
