// Qt's own dialogs in Chinese.
//
// Qt draws some texts of its own: the print preview's toolbar, the page and
// printer set-up dialogs, the font and file dialogs, standard buttons. Every
// program calls installTranslations() first thing in main() so that those
// read in Chinese like the rest of the suite.
#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

namespace folium::ui {

// Loads Qt's Simplified Chinese translation ("qtbase_zh_CN") from `folder`
// (empty: Qt's own translations folder) and installs it on `app`, which owns
// it. Returns the installed translator, or nullptr when the file is missing or
// unreadable: the dialogs then stay in English and nothing else changes.
QTranslator* installTranslations(QCoreApplication& app, const QString& folder = {});

}  // namespace folium::ui
