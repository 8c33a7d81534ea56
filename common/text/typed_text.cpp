/*
 * Refuses typed text holding a NUL with the message to show; any other text gives nullopt.
 */
#include "common/text/typed_text.h"

namespace folium::text {

std::optional<QString> typedTextRefusal(const QString& typed) {
    if (!typed.contains(QChar(0))) return std::nullopt;
    return QStringLiteral("输入的内容中含有空字符（NUL），请删除后重新输入！");
}

}  // namespace folium::text
