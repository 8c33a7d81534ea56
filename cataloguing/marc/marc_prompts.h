#pragma once
// What the record routines ask of the window that runs them: an information
// box, a Yes/No question, and a redraw of the field grid. The editors answer
// through the dialogs seam; tests answer from a script.

#include <QString>

namespace folium::marc {

class MarcPrompts {
public:
    virtual ~MarcPrompts() = default;
    // Shows a message; the routine goes on (or ends) as it would after the box.
    virtual void inform(const QString& text) = 0;
    // Asks a question; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // The table's rows changed and the grid should show them now.
    virtual void tableChanged() {}
};

}  // namespace folium::marc
