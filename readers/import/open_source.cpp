/*
 * Chooses the reader for the wizard's source kind. Excel and FoxPro readers take the path and
 * credentials directly. An Access source wraps an MdbToolsReader built from them.
 */
#include "open_source.h"

#include "access_source.h"
#include "dbf_source.h"
#include "excel_source.h"

namespace folium::import {

std::unique_ptr<ImportSource> openSource(SourceKind kind, const QString& path, const Credentials& credentials) {
    switch (kind) {
    case SourceKind::Excel:
        return std::make_unique<ExcelSource>(path, credentials);
    case SourceKind::FoxPro:
        return std::make_unique<DbfSource>(path, credentials);
    case SourceKind::Access:
        // Takes its MdbReader from outside, so sources_test can hand AccessSource its own
        // catalogue.
        return std::make_unique<AccessSource>(std::make_unique<MdbToolsReader>(path, credentials));
    }
    // Reached only by a SourceKind cast from a number outside the three enumerators.
    throw ImportError(QStringLiteral("未知的数据文件类型！"));
}

}  // namespace folium::import
