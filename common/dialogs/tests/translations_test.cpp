// Qt's translations: loaded from Qt's folder, harmless when missing.
#include "common/dialogs/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using folium::ui::installTranslations;

namespace {

QString printButton()
{
    return QCoreApplication::translate("QPrintDialog", "Print");
}

}  // namespace

TEST(Translations, MissingFileLeavesQtInEnglish)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(installTranslations(*QCoreApplication::instance(), empty.path()), nullptr);
    EXPECT_EQ(printButton(), QStringLiteral("Print"));
}

TEST(Translations, QtDialogTextsReadInChinese)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translation is not installed in " << folder.toStdString();

    QTranslator* translator = installTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    EXPECT_EQ(translator->parent(), QCoreApplication::instance());
    const QString translated = printButton();
    // Put English back before checking, so the other tests see Qt as it was.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(translated, QStringLiteral("打印"));
}
