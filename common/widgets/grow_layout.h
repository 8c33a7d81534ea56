#pragma once
// A window drawn at a first size that the operator may enlarge or maximise:
// each control keeps the place and size it has at the first size and, when its
// container grows, moves and grows by a share of what the container gained.
//
//   ui::GrowLayout grow(window);   // the window's size now is its first size
//   grow.add(leftGrid, {.grow = {0.6, 1}});                    // 60 % of the extra width, all the height
//   grow.add(rightFrame, {.move = {0.6, 0}, .grow = {0.4, 1}});
//   ui::GrowLayout inFrame(rightFrame);                        // a frame's controls follow the frame
//   inFrame.add(grid, {.grow = {1, 1}});
//
// The layout follows its container's resize events; it belongs to the
// container (deleted with it). A container smaller than its first size moves
// nothing back: windows using it take their first size as their minimum.

#include <QList>
#include <QObject>
#include <QRect>

class QWidget;

namespace folium::ui {

struct Share {
    double x = 0;
    double y = 0;
};

struct Growth {
    Share move{};  // of the gained width and height, added to the control's left and top
    Share grow{};  // added to its width and height
};

class GrowLayout : public QObject {
public:
    explicit GrowLayout(QWidget* container);

    void add(QWidget* control, Growth growth);
    // Places every control for the container's size now.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QWidget* control;
        QRect first;
        Growth growth;
    };
    QWidget* m_container;
    QSize m_first;
    QList<Item> m_items;
};

}  // namespace folium::ui
