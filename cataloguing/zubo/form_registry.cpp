/*
 * Keeps a process-wide table from form name to factory that the main window reads.
 */
#include "form_registry.h"

#include <QHash>

namespace folium::zubo {

namespace {

// A function-local static is created on first use, so registrations made during static
// initialisation find the table already there.
QHash<QString, FormFactory>& factories() {
    static QHash<QString, FormFactory> table;
    return table;
}

}  // namespace

void registerForm(const QString& form, FormFactory factory) {
    // Registering a name again replaces its earlier factory.
    factories().insert(form, std::move(factory));
}

void unregisterForm(const QString& form) {
    factories().remove(form);
}

FormFactory formFactory(const QString& form) {
    return factories().value(form);
}

}  // namespace folium::zubo
