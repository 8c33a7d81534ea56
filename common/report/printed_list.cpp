/*
 * Builds the shared pieces of list reports through the section add functions, with fixed fonts,
 * names and positions.
 */
#include "common/report/printed_list.h"

namespace folium::report {

std::unique_ptr<Report> newListReport(const QString& caption) {
    auto drp = std::make_unique<Report>(caption);
    // Controls take the report's font when added, so this has to come before any control is added.
    drp->setFont({QStringLiteral("宋体"), 10, false});
    return drp;
}

Control& addListTitle(Section& head, const QString& name, int left, int top, int width, int height,
                      const QString& caption) {
    return head.addLabel(name, left, top, width, height, caption)
        .setFont({QStringLiteral("宋体"), 16, true})
        .setAlignment(Alignment::Center);
}

void addColumnCaptions(Section& page, int firstNumber, const QStringList& captions, const QList<ListColumn>& columns,
                       int top, int height) {
    // A missing caption gives an empty label.
    for (qsizetype i = 0; i < columns.size(); ++i)
        page.addLabel(QStringLiteral("Label%1").arg(firstNumber + i), columns[i].left, top, columns[i].width, height,
                      captions.value(i))
            .setFontBold(true);
}

void addColumnFields(Section& detail, const QStringList& names, const QList<ListColumn>& columns, int top, int height,
                     const QStringList& fields) {
    // Missing names give unnamed boxes, which the report lets repeat; boxes past the last field
    // stay unbound.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        Control& box = detail.addTextBox(names.value(i), columns[i].left, top, columns[i].width, height);
        if (i < fields.size()) box.setDataField(fields[i]);
    }
}

void addPageOfPages(Section& foot, int left, int top) {
    // The fixed names Label40 to Label44 can be used once per report; a second call throws because
    // they are taken. The five labels stand end to end, 2700 twips wide in all.
    foot.addLabel(QStringLiteral("Label40"), left, top, 600, 280, QStringLiteral("第")).setAlignment(Alignment::Right);
    foot.addLabel(QStringLiteral("Label41"), left + 600, top, 500, 280, QStringLiteral("%p"))
        .setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label42"), left + 1100, top, 700, 280, QStringLiteral("页，共"));
    foot.addLabel(QStringLiteral("Label43"), left + 1800, top, 500, 280, QStringLiteral("%P"))
        .setAlignment(Alignment::Center);
    foot.addLabel(QStringLiteral("Label44"), left + 2300, top, 400, 280, QStringLiteral("页"));
}

}  // namespace folium::report
