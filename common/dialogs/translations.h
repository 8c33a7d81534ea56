// Qt's own dialogs in Chinese.
//
// Qt draws some texts of its own: the print preview's toolbar, the page and
// printer set-up dialogs, the font and file dialogs, standard buttons, and the
// sizes and dates a file dialog lists. Every program makes its application as
//
//   folium::ui::ChineseApplication app(argc, argv);
//
// so that those read in Chinese like the rest of the suite, whatever the
// machine's locale.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace folium::ui {

// Loads Qt's Simplified Chinese translation ("qtbase_zh_CN") from `folder`
// (empty: Qt's own translations folder) and installs it on `app`, which owns
// it. Returns the installed translator, or nullptr when the file is missing or
// unreadable: the dialogs then stay in English and nothing else changes.
QTranslator* installTranslations(QCoreApplication& app, const QString& folder = {});

// Installs on `app` (which owns it) the Chinese of the few texts Qt's file
// dialogs show that its translation lacks ("Folder", "File" …).
QTranslator* installMissingTranslations(QCoreApplication& app);

namespace detail {
// Qt reads the machine's locale once, while the application is made: for that
// moment (and only for it, so that the programs this one starts see the
// machine's own settings) the environment names the Chinese locale.
class ChineseEnvironment {
public:
    ChineseEnvironment();
    void restore();

private:
    bool m_had = false;
    QByteArray m_saved;
};
}  // namespace detail

// The application of every program: Qt's translations and the fill-ins above
// installed, the Chinese locale the default and the one Qt takes for the
// machine's (the file dialogs' sizes and dates).
class ChineseApplication : private detail::ChineseEnvironment, public QApplication {
public:
    ChineseApplication(int& argc, char** argv);
};

}  // namespace folium::ui
