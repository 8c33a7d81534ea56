#pragma once
// Keeping a window's controls in proportion when the window changes size.
//
//   SaveLayout(form);     // at load: the client size, and each control's
//                         // geometry in its "Tag" property
//   ResizeLayout(form);   // at every resize: each control placed from its
//                         // Tag, scaled by current size / saved size
//
// The Tag holds Left, Top, Width and Height, each followed by one blank
// ("240 360 120 80 "), relative to the control's container. The geometry is
// always taken from the Tag, never from where the control stands, so repeated
// resizing gathers no rounding error. A control named "Combo1" keeps its
// height. A control whose Tag holds no geometry (the form gave it other data)
// is left where it is, and so is every control while no size was saved (a
// form loaded with an empty client area): nothing is divided by zero.
//
// Controls are the form's child widgets at any depth, except windows of their
// own and the inner parts of compound widgets (a table's viewport, a combo
// box's line edit), which their owners place. The saved size is one for the
// whole program: the last SaveLayout wins.

class QWidget;

namespace folium::marcbatch {

void SaveLayout(QWidget& form);
void ResizeLayout(QWidget& form);

}  // namespace folium::marcbatch
