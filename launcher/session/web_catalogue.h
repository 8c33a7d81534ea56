#pragma once
// Publishing the web catalogue: the folder "foliumweb" beside the programs is
// made visible at /folium by an alias file of the web server (Apache), read
// only: pages and pictures are served as files, nothing in the folder is run
// as a script and nothing can be written through the web server.

#include <QString>

namespace folium::launcher {

// The web catalogue's folder and its logo.
QString webCatalogueFolder();  // programDir() + "/foliumweb"
QString logoFile();            // the folder + "/images/logo.jpg" (the name the pages use)

// Where the web server takes its alias files from: $FOLIUM_WEB_CONF_DIR when
// set, else Apache's /etc/apache2/conf-available.
inline constexpr char kWebConfDirVariable[] = "FOLIUM_WEB_CONF_DIR";
QString webServerConfFolder();
inline constexpr char kAliasFileName[] = "folium.conf";

// The alias file's text for `folder`; empty when the path cannot stand in it.
QString aliasFileText(const QString& folder);

enum class WebSetup {
    Ok,
    NoWebServer,    // the web server's configuration folder is not there
    MissingFolder,  // the web catalogue's folder is not there (the previous alias is kept)
    Failed,         // *error says why
};

// Checks the folder, then replaces the alias file as a whole (0644, only at its
// name: a symbolic link or another user's file there is refused, *error says
// why) and, when the web server is Apache's own installation, enables it and has
// the server reload.
WebSetup publishWebCatalogue(QString* error);

}  // namespace folium::launcher
