/*
 * Builds a romanised reading from the nearest $a above a row in its field, with one database
 * lookup per non-ASCII character.
 */
#include "cataloguing/editor/pinyin.h"

#include "cataloguing/editor/field_grid.h"
#include "common/db/database.h"

namespace folium::editor {

QString MakePinyin(db::Database& db, const marc::MarcFieldTable& table, int row) {
    const int first = FieldRange(table, row).first;
    QString source;
    // The scan starts above `row`, so the row's own $a is never the source.
    for (int i = row - 1; i >= first; --i)
        if (table.row(i).code == u"a") {
            source = table.row(i).data;
            break;
        }
    QString out;
    for (QChar c : source) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        const QVariant py = db.scalar(QStringLiteral("select py from zzhm where hz=?"), {QString(c)});
        if (py.isValid() && !py.isNull()) {
            const QString pinyin = py.toString().trimmed();
            out += QLatin1Char(' ') + pinyin.left(1).toUpper() + pinyin.mid(1);
        } else {
            out += c;
        }
    }
    // Trimming drops the space added before a leading reading.
    return out.trimmed();
}

}  // namespace folium::editor
