// Showing a report: the preview of the dialogs seam, or a PDF file.
#include "common/report/report.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/output_file.h"
#include "common/report/layout.h"
#include "common/report/painting.h"
#include "common/report/pdf_text_map.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>

namespace folium::report {

bool Report::show(QPrinter* printer) const
{
    // Laid out before any window opens, so a missing field stops the showing.
    const LaidOutReport pages = layOut(*this);
    QPrinter own(QPrinter::HighResolution);
    QPrinter& target = printer ? *printer : own;
    target.setFullPage(true);
    target.setPageLayout(pages.page.pageLayout());
    return ui::dialogs().printPreview(m_caption, [&pages](QPrinter& p) { paintPages(pages, p); }, &target);
}

void Report::writePdf(const QString& path) const
{
    const LaidOutReport pages = layOut(*this);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(m_caption);
        writer.setCreator(QStringLiteral("folium"));
        paintPages(pages, writer);
    }
    QByteArray bytes = pdf.data();
    mendRadicalsInTextMaps(bytes);
    // Put in place whole; a full disk is named as such, with the folder.
    try {
        platform::OutputFile file(path);
        file.write(bytes);
        file.commit();
    } catch (const platform::OutputError& e) {
        throw ReportError(QStringLiteral("不能写入文件 %1：%2").arg(path, e.reason()));
    }
}

}  // namespace folium::report
