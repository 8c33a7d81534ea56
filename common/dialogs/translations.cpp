/*
 * Installs Qt's Simplified Chinese catalogue and a small fill-in translator for file-kind texts,
 * and builds the application under a Chinese locale. ChineseApplication depends on its base order:
 * the environment base sets LC_ALL before QApplication's constructor reads the locale, and the
 * constructor body then restores the variable at once. Translators installed later are asked
 * first, so the fill-in only answers what Qt's catalogue leaves untranslated.
 */
#include "common/dialogs/translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace folium::ui {

namespace {

constexpr char kLocaleVariable[] = "LC_ALL";
constexpr char kChineseLocale[] = "zh_CN.UTF-8";

// What the file dialogs show of a file's kind, missing from Qt's catalogue.
class MissingTranslations final : public QTranslator {
public:
    using QTranslator::QTranslator;

    // The base class counts a translator that loaded no file as empty; this one answers from its
    // built-in table instead.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Any other context gets a null string, which Qt takes as no translation, so the next
        // translator or the source text is used.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("文件夹")},         {"File Folder", QStringLiteral("文件夹")},
            {"Drive", QStringLiteral("驱动器")},          {"File", QStringLiteral("文件")},
            {"%1 File", QStringLiteral("%1 文件")},       {"Shortcut", QStringLiteral("快捷方式")},
            {"Alias", QStringLiteral("替身")},
        };
        return texts.value(QByteArray(sourceText));
    }
};

}  // namespace

QTranslator* installTranslations(QCoreApplication& app, const QString& folder)
{
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(&app);
    // Installation is tried only after a successful load; on either failure the translator is
    // deleted rather than left owned by app unused.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from) || !app.installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QTranslator* installMissingTranslations(QCoreApplication& app)
{
    auto* translator = new MissingTranslations(&app);
    app.installTranslator(translator);
    return translator;
}

namespace detail {

// Whether LC_ALL was set is kept apart from its value, so restore() can tell an unset variable
// from one set to an empty value.
ChineseEnvironment::ChineseEnvironment()
    : m_had(qEnvironmentVariableIsSet(kLocaleVariable)), m_saved(qgetenv(kLocaleVariable))
{
    qputenv(kLocaleVariable, kChineseLocale);
}

void ChineseEnvironment::restore()
{
    if (m_had)
        qputenv(kLocaleVariable, m_saved);
    else
        qunsetenv(kLocaleVariable);
}

}  // namespace detail

// ChineseEnvironment is listed first so it is constructed, and LC_ALL set, before QApplication's
// constructor runs.
ChineseApplication::ChineseApplication(int& argc, char** argv) : ChineseEnvironment(), QApplication(argc, argv)
{
    restore();
    // Installed first, asked last: Qt's own catalogue answers before the fill-ins.
    installMissingTranslations(*this);
    installTranslations(*this);
    // Makes a default-constructed QLocale mean Chinese (China) for formatting, whatever the
    // restored environment says.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

}  // namespace folium::ui
