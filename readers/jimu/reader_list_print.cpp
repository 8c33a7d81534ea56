#include "reader_list_print.h"

#include "db/dates.h"
#include "dialogs/dialogs.h"

#include <QPainter>
#include <QPrinter>

namespace folium::jimu {

QString reportTitle(const ReaderListReport& r) {
    return r.libraryName + QStringLiteral("读者清单");
}

QString criterionLabel(const ReaderListReport& r) {
    return r.byType ? QStringLiteral("读者类型：") : QStringLiteral("读者单位：");
}

QStringList columnHeadings(const ReaderListReport& r) {
    return {QStringLiteral("读者证号"), QStringLiteral("姓\u3000名"), QStringLiteral("性别"),
            r.byType ? QStringLiteral("读者单位") : QStringLiteral("读者类型"), QStringLiteral("办证日期"),
            QStringLiteral("有效期至")};
}

QStringList detailLine(const ReaderListReport& r, int row) {
    auto date = [&](const char* column) {
        const QDate d = db::readDate(r.rows.value(row, QString::fromLatin1(column)));
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    return {r.rows.value(row, QStringLiteral("dzzh")).toString(), r.rows.value(row, QStringLiteral("dzxm")).toString(),
            r.rows.value(row, QStringLiteral("sex")).toString(),
            r.rows.value(row, r.byType ? QStringLiteral("dzdw") : QStringLiteral("dzlx")).toString(), date("bzrq"),
            date("yxq")};
}

QString totalLine(const ReaderListReport& r) {
    return QStringLiteral("合\u3000\u3000\u3000\u3000计：%1  人").arg(r.rows.rowCount());
}

void paintReaderList(const ReaderListReport& r, QPrinter& printer) {
    QPainter p(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect area(0, 0, page.width(), page.height());
    const int dpi = printer.resolution();
    const int line = dpi / 4;
    const double shares[6] = {0.17, 0.17, 0.09, 0.23, 0.17, 0.17};
    QFont body(QStringLiteral("Noto Sans CJK SC"), 10);
    QFont title = body;
    title.setPointSize(16);
    title.setBold(true);
    const int headerHeight = line * 5;
    const int footerHeight = line * 2;
    const int perPage = std::max(1, (area.height() - headerHeight - footerHeight - line * 2) / line);
    const int rows = r.rows.rowCount();
    const int pages = std::max(1, (rows + 1 + perPage - 1) / perPage);

    auto drawColumns = [&](int y, const QStringList& cells) {
        int x = 0;
        for (int c = 0; c < 6; ++c) {
            const int w = int(area.width() * shares[c]);
            p.drawText(QRect(x, y, w, line), Qt::AlignLeft | Qt::AlignVCenter, cells.value(c));
            x += w;
        }
    };
    int row = 0;
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        if (pageNo > 1) printer.newPage();
        int y = 0;
        if (pageNo == 1) {
            p.setFont(title);
            p.drawText(QRect(0, y, area.width(), line * 2), Qt::AlignCenter, reportTitle(r));
            y += line * 2;
            p.drawLine(0, y, area.width(), y);
            p.setFont(body);
            p.drawText(QRect(0, y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                       criterionLabel(r) + r.criterion);
            y += line * 2;
        }
        p.setFont(body);
        drawColumns(y, columnHeadings(r));
        y += line;
        p.drawLine(0, y, area.width(), y);
        for (int n = 0; n < perPage && row < rows; ++n, ++row) {
            drawColumns(y, detailLine(r, row));
            y += line;
            p.drawLine(0, y, area.width(), y);
        }
        if (row >= rows && pageNo == pages) p.drawText(QRect(0, y, area.width(), line), Qt::AlignRight, totalLine(r));
        p.drawText(QRect(0, area.height() - footerHeight, area.width(), footerHeight), Qt::AlignCenter,
                   QStringLiteral("第%1页，共%2页").arg(pageNo).arg(pages));
    }
}

bool previewReaderList(const ReaderListReport& r) {
    return ui::dialogs().printPreview(reportTitle(r), [&r](QPrinter& printer) { paintReaderList(r, printer); });
}

}  // namespace folium::jimu
