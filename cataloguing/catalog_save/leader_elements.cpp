/*
 * Describes the 13 elements of the MARC leader (name, sub-name, width, list of codes, default) and
 * moves values between a marc::Leader and two arrays: shown, for display, and working, for what is
 * written back. Typed values pass through CommitListValue or CommitTextValue before WriteLeader
 * copies the working values into the leader.
 */
#include "cataloguing/catalog_save/leader_elements.h"

namespace folium::catsave {

namespace {

const QString kL1 = QStringLiteral(
    "c=经修改过的记录；d=被删除的记录；n=新记录；o=曾发行较高层记录；p=曾发行不完整记录或出版前记录；");
const QString kL2 = QStringLiteral(
    "a=文字资料印刷品；b=文字资料手稿；c=乐谱印刷品；d=乐谱手稿；e=测绘资料印刷品；f=测绘资料手稿；g=放映和视听资料；"
    "i=非音乐性录音资料；j=音乐性录音资料；k=二维图形(图画、设计图等)；m=多媒体；r=三维制品和教具；u=拓片；v=善本书；");
const QString kL3 =
    QStringLiteral("a=分析级(组成部分)；b=连续出版物分析级(组成部分)；c=合集；m=专著；s=连续出版物；");
const QString kL4 =
    QStringLiteral(" =层次关系未定；0=无层次关系；1=最高层次关系；2=最高层以下层次的记录(所有低层记录)；");
const QString kL5 = QStringLiteral(
    " =完全级，编制机读记录时曾与出版物核对过；1=次级1，编制机读目录时未与出版物核对过；"
    "2=次级2，该记录为出版前记录(在版编目或预编记录)；3=次级3，该记录不属于完整编目记录；");
const QString kL6 = QStringLiteral(" =完全级ISBD格式；i=部分或不完全的ISBD格式；n=非ISBD格式；");

}  // namespace

const std::array<HeadElement, 13>& HeadDef() {
    // The widths add up to 24, the length of a MARC leader, and each default is exactly as wide as
    // its element.
    static const std::array<HeadElement, 13> def = {{
        {QStringLiteral("记录长度"), QString::fromUtf8(kAutomatic), 5, {}, QStringLiteral("00000")},
        {QStringLiteral("记录状态"), {}, 1, kL1, QStringLiteral("n")},
        {QStringLiteral("执行代码"), QStringLiteral("记录类型"), 1, kL2, QStringLiteral("a")},
        {QStringLiteral("执行代码"), QStringLiteral("书目级别"), 1, kL3, QStringLiteral("a")},
        {QStringLiteral("执行代码"), QStringLiteral("控制类型"), 1, kL4, QStringLiteral(" ")},
        {QStringLiteral("执行代码"), QStringLiteral("未定义"), 1, {}, QStringLiteral(" ")},
        {QStringLiteral("指示符长度"), QString::fromUtf8(kAutomatic), 1, {}, QStringLiteral("2")},
        {QStringLiteral("子字段标识符长度"), QString::fromUtf8(kAutomatic), 1, {}, QStringLiteral("2")},
        {QStringLiteral("数据基地址"), QString::fromUtf8(kAutomatic), 5, {}, QStringLiteral("00000")},
        {QStringLiteral("记录附加定义"), QStringLiteral("编目等级"), 1, kL5, QStringLiteral(" ")},
        {QStringLiteral("记录附加定义"), QStringLiteral("著录格式"), 1, kL6, QStringLiteral(" ")},
        {QStringLiteral("记录附加定义"), QStringLiteral("未定义"), 1, {}, QStringLiteral(" ")},
        {QStringLiteral("地址目次区结构"), QString::fromUtf8(kAutomatic), 4, {}, QStringLiteral("450 ")},
    }};
    return def;
}

QStringList ListItems(const QString& valueList) {
    QStringList items;
    QString item;
    for (const QChar c : valueList) {
        // Items end at a fullwidth semicolon. A semicolon at the start of an item is kept as text,
        // and a trailing one yields no empty item: "a=x；b=y；" gives {"a=x", "b=y"}.
        if (c == QChar(0xFF1B) && !item.isEmpty()) {  // "；"
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.isEmpty()) items << item;
    return items;
}

QString ItemCode(const QString& item) {
    const int eq = item.indexOf(QLatin1Char('='));
    // The code is everything before '=', so an item starting " =" has a single space as its code;
    // an item with no '=' is its own code.
    return eq < 0 ? item : item.left(eq);
}

LeaderValues LoadLeaderValues(const marc::Leader& leader) {
    LeaderValues v;
    const auto& def = HeadDef();
    for (int i = 0; i < 13; ++i) {
        v.shown[i] = leader[i].isEmpty() ? def[i].defaultValue : leader[i];
        v.working[i] = def[i].defaultValue;
    }
    // A five-character record length is taken to mean a full leader: both arrays then hold the
    // leader's values as they are, empty ones included. Otherwise shown fills empty elements with
    // defaults and working holds only defaults.
    if (leader[0].size() == 5) {
        for (int i = 0; i < 13; ++i) v.working[i] = leader[i];
        v.shown = v.working;
    }
    return v;
}

QString CommitListValue(int index, const QString& text) {
    const HeadElement& e = HeadDef()[index];
    // Trimming turns a blank code into an empty string, which then takes the first list code (for
    // control type, a space again). A value of the right width is kept even if it is not in the
    // list: for record type, "x" stays and "ab" becomes "a".
    const QString t = text.trimmed();
    if (t.size() != e.width) {
        const QStringList items = ListItems(e.valueList);
        return items.isEmpty() ? t : ItemCode(items.first());
    }
    return t;
}

QString CommitTextValue(int index, const QString& text) {
    const HeadElement& e = HeadDef()[index];
    const QString t = text.trimmed();
    // A value of the wrong width is neither cut nor padded but replaced whole by blanks: "123" for
    // the record length gives five spaces.
    return t.size() != e.width ? QString(e.width, QLatin1Char(' ')) : t;
}

void WriteLeader(const std::array<QString, 13>& working, marc::Leader& leader) {
    // left() cuts a value that is too long down to the width; a shorter value is written as it is.
    for (int i = 0; i < 13; ++i) leader[i] = working[i].left(HeadDef()[i].width);
}

// Only the length is checked: any two characters, spaces included, pass.
bool IndicatorsValid(const QString& text) { return text.size() == 2; }

}  // namespace folium::catsave
