#pragma once
// The lists, grids and boxes a window reads when it opens or is refreshed, and
// what the operator sees when that reading fails: never an empty list standing
// as if the library had none.
//
// A window whose opening read fails tells the failure and does not open:
//
//   bool frm_yhgl::Form_Load() {
//       return ui::readAtOpening(*this, [this] { m_rows = readOperators(m_db); fillGrid(); });
//   }
//   ...
//   frm_yhgl window(db, main);
//   window.Form_Load();
//   ui::execRead(window);          // or ui::showRead(heapWindow) for one beside the main window
//
// A refresh that fails tells the failure (or the window tells it in its own
// words); the window drops what it had read, empties the list, and the list is
// marked as not read — 「列表未能读出」 over it, the list taking no click nor key —
// until it is filled again:
//
//   ui::refreshList(*msgrd, [this] { m_rows = readOperators(m_db); fillGrid(); },
//                   [this] { m_rows.clear(); fillGrid(); });
//   ... or, in a handler's own catch:  m_rows.clear(); fillGrid(); ui::markNotRead(*msgrd);
//
// The failure is told through the dialogs seam in its own words (describe()),
// under the window's title.

#include <QString>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>

class QAbstractItemView;
class QComboBox;
class QDialog;
class QWidget;

namespace folium::ui {

// The words over a list whose refresh failed.
inline constexpr char kListNotRead[] = "列表未能读出";

// Tells a failed read of `window`'s lists in an error box: describe(e) after `prefix`, under
// the window's title.
void tellReadFailure(const std::exception& e, const QWidget* window, const QString& prefix = {});

// Runs `read`, which fills what `window` shows when it opens. A failure is told and
// marks the window as not opened: the openers below do not show it, and a window
// shown all the same closes again at once. Returns whether it was read.
bool readAtOpening(QWidget& window, const std::function<void()>& read, const QString& prefix = {});
// The same for a read that ended away from the call (a read behind the window):
// the failure told, the window marked as not opened, and closed when already shown.
void failOpening(QWidget& window, const std::exception& e, const QString& prefix = {});
bool openingFailed(const QWidget& window);

// Runs a modal window whose opening read went through (exec()); one whose read
// failed is not shown and returns QDialog::Rejected.
// The opener holds `window` and deletes it: it is never deleted here, and a mark
// to delete it on close (Qt::WA_DeleteOnClose) is taken off, so that closing it
// leaves the opener's reference good.
int execRead(QDialog& window);
// The same for a window the opener hands over (one a factory made): deleted once
// it has run or was not shown, unless it went while it ran (its parent deleted).
int execRead(std::unique_ptr<QDialog> window);
// Shows (raised, active) a window beside its main window when its opening read went
// through, and returns true; one whose read failed is not shown.
// Either way a window that deletes itself on close (Qt::WA_DeleteOnClose) and was not
// shown is deleted here: call it from the opener, never from the window's own handler.
bool showRead(QWidget* window);

// Shows kListNotRead over `list` (emptied by the window first) and keeps clicks and
// keys from it until its model changes next: the list filled again.
void markNotRead(QAbstractItemView& list);
bool markedNotRead(const QAbstractItemView& list);
// A box whose list could not be read: emptied, showing kListNotRead where its
// text stands, until items come into it again.
void markNotRead(QComboBox& box);
bool markedNotRead(const QComboBox& box);

// Runs `read`, which refills `lists`. A failure is told (describe(e) after
// `prefix`), `empty` drops what the window had read and empties its lists, and
// each list is marked as not read. Returns whether it was read.
bool refreshList(QAbstractItemView& list, const std::function<void()>& read, const std::function<void()>& empty,
                 const QString& prefix = {});
bool refreshLists(std::initializer_list<QAbstractItemView*> lists, const std::function<void()>& read,
                  const std::function<void()>& empty, const QString& prefix = {});

}  // namespace folium::ui
