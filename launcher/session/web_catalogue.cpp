/*
 * Publishes the folder foliumweb beside the programs at /folium through a web-server alias file.
 * The folder paths come from platform::programDir and an environment override, aliasFileText
 * builds the configuration text, and publishWebCatalogue checks both folders before writing the
 * file with platform::OutputFile. Only for the default Apache folder does it then link the file
 * into conf-enabled and run apache2ctl graceful.
 */
#include "web_catalogue.h"

#include "common/platform/output_file.h"
#include "common/platform/programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace folium::launcher {

QString webCatalogueFolder() {
    return platform::programDir() + QStringLiteral("/foliumweb");
}

QString logoFile() {
    return webCatalogueFolder() + QStringLiteral("/images/logo.jpg");
}

QString webServerConfFolder() {
    const QString overridden = qEnvironmentVariable(kWebConfDirVariable);
    // Any non-empty value replaces the path; an empty variable counts as unset.
    return overridden.isEmpty() ? QStringLiteral("/etc/apache2/conf-available") : overridden;
}

QString aliasFileText(const QString& folder) {
    // The folder stands inside double quotes in the directives; a control character, quote,
    // backslash or '>' would alter the text, so such a path gives an empty text, which
    // publishWebCatalogue reports as Failed.
    for (const QChar c : folder)
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('>')) return {};
    return QStringLiteral(
               "# The library's web catalogue, set up by the server utility.\n"
               "# Published read-only: files are served as they are, nothing is run, nothing written.\n"
               "Alias /folium \"%1\"\n"
               "<Directory \"%1\">\n"
               "    Options -ExecCGI -Includes -Indexes -FollowSymLinks\n"
               "    AllowOverride None\n"
               "    DirectoryIndex index.html index.htm default.htm default.asp\n"
               "    <Files \"*\">\n"
               "        SetHandler None\n"
               "    </Files>\n"
               "    <IfModule mod_dav.c>\n"
               "        Dav Off\n"
               "    </IfModule>\n"
               "    <LimitExcept GET HEAD OPTIONS>\n"
               "        Require all denied\n"
               "    </LimitExcept>\n"
               "    Require all granted\n"
               "</Directory>\n")
        .arg(folder);
}

WebSetup publishWebCatalogue(QString* error) {
    const auto fail = [error](WebSetup result, const QString& why) {
        if (error) *error = why;
        return result;
    };
    const QString confFolder = webServerConfFolder();
    // *error then holds the missing path itself, not a sentence.
    if (!QFileInfo(confFolder).isDir()) return fail(WebSetup::NoWebServer, confFolder);
    // The folder is checked before anything changes: a missing folder keeps the previous alias.
    const QString folder = webCatalogueFolder();
    if (!QFileInfo(folder).isDir()) return fail(WebSetup::MissingFolder, folder);
    const QString text = aliasFileText(folder);
    if (text.isEmpty()) return fail(WebSetup::Failed, QStringLiteral("网上图书馆目录[%1]的名称不能写入网站配置。").arg(folder));

    // Read by the web server, written by this user alone; only at its name.
    const QString aliasPath = QDir(confFolder).filePath(QString::fromLatin1(kAliasFileName));
    try {
        // Readers::Everyone lets the web server read the file; a refusal arrives as
        // platform::OutputError and is caught below.
        platform::OutputFile file(aliasPath, platform::OutputFile::Start::Empty, platform::OutputFile::Readers::Everyone);
        file.write(text.toUtf8());
        file.commit();
    } catch (const platform::OutputError& e) {
        return fail(WebSetup::Failed, QStringLiteral("无法写入[%1]：%2").arg(aliasPath, e.reason()));
    }

    // Decided by the variable, not by the path: setting FOLIUM_WEB_CONF_DIR even to
    // /etc/apache2/conf-available skips enabling and reloading.
    if (!qEnvironmentVariableIsEmpty(kWebConfDirVariable)) return WebSetup::Ok;  // another server's folder: nothing more to do
    // Apache's own installation: enable the alias and let the server take it up.
    const QString enabled = QFileInfo(confFolder).absolutePath() + QStringLiteral("/conf-enabled");
    const QString link = enabled + QLatin1Char('/') + QString::fromLatin1(kAliasFileName);
    // The link is relative so it resolves from conf-enabled; nothing is made where conf-enabled is
    // missing or a symbolic link already stands at that name, whatever it points to.
    if (QFileInfo(enabled).isDir() && !QFileInfo(link).isSymLink() &&
        !QFile::link(QStringLiteral("../conf-available/") + QString::fromLatin1(kAliasFileName), link))
        return fail(WebSetup::Failed, QStringLiteral("无法建立[%1]").arg(link));
    const QString control = QStringLiteral("/usr/sbin/apache2ctl");
    // Without the control program the alias is written and Ok returned unreloaded; with it, a wait
    // beyond 60000 ms, a crash or a non-zero exit fails, the exit code put in front of the
    // message.
    if (QFileInfo(control).isExecutable()) {
        QProcess reload;
        reload.start(control, {QStringLiteral("graceful")});
        if (!reload.waitForFinished(60000) || reload.exitStatus() != QProcess::NormalExit || reload.exitCode() != 0)
            return fail(WebSetup::Failed, QString::number(reload.exitCode()) + QStringLiteral(":配置错误,请验证IIS是否已正确安装!"));
    }
    return WebSetup::Ok;
}

}  // namespace folium::launcher
