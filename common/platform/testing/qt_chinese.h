#pragma once
// Qt's own Simplified Chinese translation (qtbase_zh_CN, as every program of the
// suite installs it) loaded for a scope, for the tests of the reasons Qt words
// itself: an application is made for the scope when there is none.
//
//   platform::testing::QtChinese chinese;
//   if (!chinese.loaded()) GTEST_SKIP() << "Qt's translations are not installed";

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace folium::platform::testing {

class QtChinese {
public:
    QtChinese() {
        if (!QCoreApplication::instance()) m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        m_loaded = m_translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                   QCoreApplication::installTranslator(&m_translator);
    }
    ~QtChinese() {
        if (m_loaded) QCoreApplication::removeTranslator(&m_translator);
    }
    QtChinese(const QtChinese&) = delete;
    QtChinese& operator=(const QtChinese&) = delete;

    bool loaded() const { return m_loaded; }

private:
    int m_argc = 1;
    char m_name[16] = "folium-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
    QTranslator m_translator;
    bool m_loaded = false;
};

}  // namespace folium::platform::testing
