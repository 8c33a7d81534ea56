/*
 * Scales a form's controls with the form. SaveLayout stores the form's size in file-wide variables
 * and each control's geometry as text in its Tag property. ResizeLayout later multiplies each
 * recorded value by the ratio of current to saved size. Both walk the list that controls() builds,
 * so a control added between the two calls has no Tag and is passed over. SaveLayout must run
 * first; until it has run with a non-zero size, ResizeLayout changes nothing.
 */
#include "form_resize.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace folium::marcbatch {

namespace {

int gSavedWidth = 0;
int gSavedHeight = 0;

const char kTag[] = "Tag";

// A widget whose inner parts its owner places: a list's viewport, a combo
// box's or a date picker's line edit.
bool isCompound(QWidget* w) {
    return qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

// The controls the module places: child widgets that are not windows and
// not parts of a compound widget.
QList<QWidget*> controls(QWidget& form) {
    QList<QWidget*> out;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        bool inner = false;
        // A compound ancestor anywhere below the form makes the widget one of its inner parts,
        // however deep it sits.
        for (QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
            if (isCompound(p)) inner = true;
        if (isCompound(w->parentWidget())) inner = true;
        if (!inner) out << w;
    }
    return out;
}

QString number(int n) { return QString::number(n); }

}  // namespace

void SaveLayout(QWidget& form) {
    gSavedWidth = form.width();
    gSavedHeight = form.height();
    for (QWidget* w : controls(form)) {
        const QRect g = w->geometry();
        w->setProperty(kTag, number(g.x()) + u' ' + number(g.y()) + u' ' + number(g.width()) + u' ' +
                                 number(g.height()) + u' ');
    }
}

void ResizeLayout(QWidget& form) {
    if (gSavedWidth <= 0 || gSavedHeight <= 0) return;
    const double fx = double(form.width()) / gSavedWidth;
    const double fy = double(form.height()) / gSavedHeight;
    for (QWidget* w : controls(form)) {
        const QStringList parts = w->property(kTag).toString().split(u' ', Qt::SkipEmptyParts);
        // A Tag with fewer than four fields, such as other data stored there, leaves the control
        // where it is.
        if (parts.size() < 4) continue;
        double v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) v[i] = parts[i].toDouble(&ok);
        if (!ok) continue;
        // With a form saved at 400 by 300 and now 800 by 300, fx is 2 and fy is 1, so a Tag of 240
        // 60 120 80 gives 480 60 240 80.
        const int left = int(std::lround(fx * v[0])), top = int(std::lround(fy * v[1]));
        const int width = int(std::lround(fx * v[2]));
        if (w->objectName() == u"Combo1")
            w->setGeometry(left, top, width, w->height());
        else
            w->setGeometry(left, top, width, int(std::lround(fy * v[3])));
    }
}

}  // namespace folium::marcbatch
