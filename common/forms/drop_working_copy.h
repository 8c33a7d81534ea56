#pragma once
// After a restore refused because a database stands on the server under one of
// its working names that it cannot tell as its own (backup/working_copies.h): the
// question whether to drop it, and the drop. The administration program's
// backup/restore window and the server utility ask it.
//
//   if (cause == backup::FailureCause::WorkingCopy && offerToDropWorkingCopy(cs, text)) return;
//   ui::dialogs().messageBox(text);

#include "common/db/connection/connection_string.h"

#include <QString>

namespace folium::ui {

// Asks, with the window's text of the refusal `refusal` before the question,
// whether to drop the working copy the restore of the library of `cs` kept; drops
// it on 是 and says how that went. False (nothing asked) when none is found: the
// caller shows the refusal itself.
bool offerToDropWorkingCopy(const db::ConnectionString& cs, const QString& refusal);

}  // namespace folium::ui
