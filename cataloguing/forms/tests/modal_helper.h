#pragma once
// Answers the next modal window a handler opens: `look` sees it, then it is closed.
// When none opens, `look` sees nullptr; a window that does not close fails the test.

#include "common/dialogs/testing/window_watch.h"

#include <QWidget>

#include <functional>

namespace folium::catforms::testing {

inline void whenModalOpens(std::function<void(QWidget*)> look) {
    ui::testing::whenWindow(
        ui::testing::activeModal,
        [look](QWidget* modal) {
            if (look) look(modal);
            modal->close();
        },
        {.showWithinMs = 10000},
        [look] {
            if (look) look(nullptr);
        });
}

}  // namespace folium::catforms::testing
