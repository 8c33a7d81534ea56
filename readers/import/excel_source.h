#pragma once
// Excel workbooks (.xls, BIFF) through FreeXL. Each worksheet is a table named
// "<sheet name>$"; its first row holds the field names, the rows below it the data.

#include "import_source.h"

namespace folium::import {

class ExcelSource final : public ImportSource {
public:
    // Opens the workbook; ImportError when it is not one.
    ExcelSource(const QString& path, const Credentials& credentials);
    ~ExcelSource() override;
    ExcelSource(const ExcelSource&) = delete;
    ExcelSource& operator=(const ExcelSource&) = delete;

    QStringList tables() override;
    SourceTable read(const QString& table) override;

private:
    QString m_path;
    const void* m_handle = nullptr;
    QStringList m_sheets;  // sheet names as the workbook holds them
};

}  // namespace folium::import
