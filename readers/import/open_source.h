#pragma once
// The reader for the wizard's source type.

#include "import_source.h"

#include <functional>
#include <memory>

namespace folium::import {

// Opens `path` as a source of `kind`; ImportError when it cannot.
std::unique_ptr<ImportSource> openSource(SourceKind kind, const QString& path, const Credentials& credentials);

// How a wizard opens its source (openSource, or a stand-in in tests).
using SourceOpener = std::function<std::unique_ptr<ImportSource>(SourceKind, const QString&, const Credentials&)>;

}  // namespace folium::import
