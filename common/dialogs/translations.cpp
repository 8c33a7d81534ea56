#include "common/dialogs/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace folium::ui {

QTranslator* installTranslations(QCoreApplication& app, const QString& folder)
{
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from) || !app.installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace folium::ui
