/*
 * Walks a shown window's widget tree and, at each level, tests every pair of shown child controls
 * for overlapping geometry, naming both with their sizes and positions in the window. The walk
 * goes into plain containers, a scroll area's contents and a tab widget's current page, but not
 * into controls that place their own parts, whose children overlap by design. Windows, focus
 * frames, rubber bands, size grips and splitter handles are never compared.
 */
#include "common/forms/testing/overlap_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRubberBand>
#include <QScrollArea>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTabWidget>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

namespace folium::ui::testing {

namespace {

// Without an object name, the class name in parentheses stands in.
QString controlName(const QWidget& w) {
    return w.objectName().isEmpty() ? QStringLiteral("(%1)").arg(QString::fromLatin1(w.metaObject()->className()))
                                    : w.objectName();
}

QString placeOf(const QWidget& w, const QWidget& window) {
    // Mapped into the window, so places at different depths of the tree can be compared in the
    // report.
    const QRect r(w.mapTo(&window, QPoint(0, 0)), w.size());
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A control whose children are its own parts, placed by it.
bool madeOfParts(const QWidget& w) {
    // Every child of these is passed over: they overlap their parts on purpose. This is tested
    // only after the scroll area and tab widget cases in look, which do look inside.
    return qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractButton*>(&w) ||
           qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QCalendarWidget*>(&w) ||
           qobject_cast<const QTabBar*>(&w) || qobject_cast<const QMenuBar*>(&w) || qobject_cast<const QMenu*>(&w) ||
           qobject_cast<const QToolBar*>(&w) || qobject_cast<const QStatusBar*>(&w) ||
           qobject_cast<const QLabel*>(&w) || qobject_cast<const QProgressBar*>(&w) ||
           qobject_cast<const QAbstractScrollArea*>(&w);
}

// Drawn over the others on purpose, or no control at all.
bool notAControl(const QWidget& w) {
    // A child window, such as a dialog parented to this one, stands apart and is not compared.
    return w.isWindow() || qobject_cast<const QFocusFrame*>(&w) || qobject_cast<const QRubberBand*>(&w) ||
           qobject_cast<const QSizeGrip*>(&w) || qobject_cast<const QSplitterHandle*>(&w) ||
           w.objectName().startsWith(QLatin1String("qt_rubberband"));
}

void look(const QWidget& parent, const QWidget& window, QStringList& faults) {
    QList<const QWidget*> shown;
    for (const QObject* o : parent.children()) {
        if (!o->isWidgetType()) continue;
        const auto& w = *static_cast<const QWidget*>(o);
        // Hidden and zero-sized children cannot cover anything.
        if (notAControl(w) || !w.isVisible() || w.width() <= 0 || w.height() <= 0) continue;
        shown << &w;
    }
    // Each pair is tested once. Sibling geometries share the parent's coordinates, and rectangles
    // that only touch do not intersect: (0,0,10,10) and (10,0,10,10) pass.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 (%2) and %3 (%4) lie over each other in %5 「%6」")
                              .arg(controlName(*shown[i]), placeOf(*shown[i], window), controlName(*shown[j]),
                                   placeOf(*shown[j], window), controlName(window), window.windowTitle());
    for (const QWidget* w : shown) {
        if (const auto* area = qobject_cast<const QScrollArea*>(w)) {
            // Only the content widget is looked into, not the scroll area's own viewport and bars.
            if (const QWidget* inside = area->widget(); inside && inside->isVisible()) look(*inside, window, faults);
            continue;
        }
        // Its tabs stand over its pages' frame: the page shown is looked into.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
            // Only the page shown now is looked into; hidden pages are skipped.
            if (const QWidget* page = tabs->currentWidget(); page && page->isVisible()) look(*page, window, faults);
            continue;
        }
        if (!madeOfParts(*w)) look(*w, window, faults);
    }
}

}  // namespace

QStringList overlapFaults(const QWidget& window) {
    QStringList faults;
    // A window that is not visible yields no faults.
    if (window.isVisible()) look(window, window, faults);
    return faults;
}

}  // namespace folium::ui::testing
