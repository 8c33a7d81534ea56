/*
 * Turns Z39.50 diagnostics into Chinese messages. Three tables map codes to wording: the server's
 * Bib-1 diagnostics, YAZ's own client errors and this component's errors. DiagnosticText picks a
 * table by diagnostic set name, or by code range when the set is empty, and builds
 * "wording(detail)". ConnectionErrorText and RecordErrorText feed it an object's error state.
 * ZoomErrorText words component errors but routes a connection error, which carries YAZ's code,
 * message and info, back through DiagnosticText.
 */
#include "zoom/diagnostic_text.h"

#include "zoom/connection.h"
#include "zoom/record.h"
#include "zoom/zoom_error.h"

#include <algorithm>
#include <iterator>

namespace folium::zoom {

namespace {

// One table entry: a code and its UTF-16 wording. The text points at a static literal, so a
// returned pointer stays valid for any caller.
struct Wording {
    int code;
    const char16_t* text;
};

// The Bib-1 diagnostics, as YAZ knows them.
constexpr Wording kBib1[] = {
    {1, u"永久性系统错误"},
    {2, u"临时性系统错误"},
    {3, u"不支持该检索"},
    {4, u"检索词都是禁用词"},
    {5, u"检索词过多"},
    {6, u"布尔运算符过多"},
    {7, u"截词过多"},
    {8, u"不完整子字段过多"},
    {9, u"截词太短"},
    {10, u"记录号（检索词）格式无效"},
    {11, u"检索式字符过多"},
    {12, u"检索到的记录过多"},
    {13, u"请求的记录超出结果集范围"},
    {14, u"服务器提供记录时出错"},
    {15, u"该记录不允许在系统间传送"},
    {16, u"记录超过首选消息长度"},
    {17, u"记录超过最大记录长度"},
    {18, u"不支持以结果集作检索词"},
    {19, u"只支持以单个结果集作检索词"},
    {20, u"只支持与单个结果集作“与”运算"},
    {21, u"结果集已存在且不允许替换"},
    {22, u"不支持结果集命名"},
    {23, u"不支持同时检索所指定的几个数据库"},
    {24, u"不支持元素集名"},
    {25, u"所指定的元素集名对该数据库无效"},
    {26, u"只支持单个元素集名"},
    {27, u"结果集已被服务器删除"},
    {28, u"结果集正在使用"},
    {29, u"所指定的数据库中有一个已被锁定"},
    {30, u"所指定的结果集不存在"},
    {31, u"服务器资源耗尽，没有结果"},
    {32, u"服务器资源耗尽，只有不确定的部分结果"},
    {33, u"服务器资源耗尽，只有部分有效结果"},
    {100, u"未说明的错误"},
    {101, u"访问控制失败"},
    {102, u"需要安全验证但无法进行，请求已终止"},
    {103, u"需要安全验证但无法进行，记录未提供"},
    {104, u"安全验证失败，记录未提供"},
    {105, u"因拒绝继续而终止"},
    {106, u"该记录没有双方都接受的抽象语法"},
    {107, u"不支持该检索式类型"},
    {108, u"检索式格式错误"},
    {109, u"数据库不可用"},
    {110, u"不支持该运算符"},
    {111, u"指定的数据库过多"},
    {112, u"创建的结果集过多"},
    {113, u"不支持该属性类型"},
    {114, u"不支持该检索途径（Use属性）"},
    {115, u"不支持该检索途径的值（Use属性值）"},
    {116, u"未给出检索途径（Use属性）"},
    {117, u"不支持该关系属性"},
    {118, u"不支持该结构属性"},
    {119, u"不支持该位置属性"},
    {120, u"不支持该截词属性"},
    {121, u"不支持该属性集"},
    {122, u"不支持该完整性属性"},
    {123, u"不支持该属性组合"},
    {124, u"不支持检索词的该编码值"},
    {125, u"检索词格式错误"},
    {126, u"检索词的值对该属性无效"},
    {127, u"无法解析未规范化值的格式"},
    {128, u"结果集名无效"},
    {129, u"不支持结果集的邻近检索"},
    {130, u"邻近检索中的结果集无效"},
    {131, u"不支持该邻近关系"},
    {132, u"不支持该邻近单位代码"},
    {201, u"该属性组合不支持邻近检索"},
    {202, u"不支持该邻近距离"},
    {203, u"邻近检索不支持顺序标志"},
    {205, u"浏览只支持零步长"},
    {206, u"浏览不支持所指定的步长"},
    {207, u"无法按所给顺序排序"},
    {208, u"排序时未给出结果集名"},
    {209, u"不支持通用排序（只支持数据库专用排序）"},
    {210, u"不支持数据库专用排序"},
    {211, u"排序键过多"},
    {212, u"排序键重复"},
    {213, u"不支持该缺失数据处理方式"},
    {214, u"排序关系无效"},
    {215, u"大小写值无效"},
    {216, u"缺失数据处理方式无效"},
    {217, u"分段：无法保证记录能放入指定的分段"},
    {218, u"扩展服务：包名已被使用"},
    {219, u"扩展服务：要修改或删除的包不存在"},
    {220, u"扩展服务：超出配额"},
    {221, u"扩展服务：不支持该扩展服务类型"},
    {222, u"扩展服务：无权使用（用户未获授权）"},
    {223, u"扩展服务：无权使用（不能修改或删除）"},
    {224, u"扩展服务：立即执行失败"},
    {225, u"扩展服务：该服务不能立即执行"},
    {226, u"扩展服务：这些参数下不能立即执行"},
    {227, u"没有所请求记录格式的数据"},
    {228, u"浏览：浏览请求格式错误"},
    {229, u"不支持该检索词类型"},
    {230, u"排序：输入结果过多"},
    {231, u"排序：记录格式不兼容"},
    {232, u"浏览：不支持检索词列表"},
    {233, u"浏览：不支持该应答位置值"},
    {234, u"处理的索引词过多"},
    {235, u"数据库不存在"},
    {236, u"无权访问所指定的数据库"},
    {237, u"排序：排序无效"},
    {238, u"记录没有所请求的记录格式"},
    {239, u"不支持该记录格式"},
    {240, u"浏览：查找检索词时资源耗尽"},
    {241, u"浏览：已到检索词表的开头或末尾"},
    {242, u"分段：最大分段长度太小，无法分段"},
    {243, u"提取记录：不支持附加范围参数"},
    {244, u"提取记录：不支持组合规格参数"},
    {245, u"检索式：不支持限制操作数"},
    {246, u"检索式：不支持复合属性值"},
    {247, u"检索式：不支持在属性元素中指定属性集"},
    {1001, u"协议数据单元格式错误"},
    {1002, u"扩展服务：不支持外部格式的订购请求"},
    {1003, u"扩展服务：不支持结果集条目形式的订购请求"},
    {1004, u"扩展服务：未实行访问控制时不提供扩展服务"},
    {1005, u"不支持在检索应答中返回记录"},
    {1006, u"所指定的数据库不能在检索应答中返回记录"},
    {1007, u"没有说明服务器"},
    {1008, u"扩展服务：缺少必需的参数"},
    {1009, u"扩展服务：订购请求中的对象标识不受支持"},
    {1010, u"登录：用户名错误"},
    {1011, u"登录：用户名或密码错误"},
    {1012, u"登录：检索次数已用完"},
    {1013, u"登录：接口类型不正确"},
    {1014, u"登录：认证系统错误"},
    {1015, u"登录：该用户的同时会话数已达上限"},
    {1016, u"登录：网络地址已被封锁"},
    {1017, u"登录：该用户没有可用的数据库"},
    {1018, u"登录：服务器资源暂时不足"},
    {1019, u"登录：服务器正在维护"},
    {1020, u"登录：服务器暂时不可用"},
    {1021, u"登录：账号已过期"},
    {1022, u"登录：密码已过期，须提供新密码"},
    {1023, u"登录：密码已被管理员更改，须提供新密码"},
    {1024, u"不支持该属性"},
    {1025, u"该数据库不提供此项服务"},
    {1026, u"记录已被锁定，无法打开"},
    {1027, u"服务器数据库错误"},
    {1028, u"记录已被删除"},
    {1029, u"浏览：请求的检索词过多"},
    {1040, u"扩展服务：功能无效"},
    {1041, u"扩展服务：保留时间有误"},
    {1042, u"扩展服务：无法识别权限数据"},
    {1043, u"扩展服务：任务参数的对象标识无效"},
    {1044, u"扩展服务：操作无效"},
    {1045, u"扩展服务：未知的模式"},
    {1046, u"扩展服务：包中记录过多"},
    {1047, u"扩展服务：等待方式无效"},
    {1048, u"扩展服务：任务包超过允许的最大长度，无法创建"},
    {1049, u"扩展服务：任务包超过允许的最大长度，无法返回"},
    {1050, u"扩展服务：请求过大"},
    {1051, u"浏览：未给出属性集标识"},
    {1052, u"扩展服务：任务包记录超过允许的最大长度，无法处理"},
    {1053, u"扩展服务：任务包记录超过允许的最大长度，无法返回"},
    {1054, u"初始化：缺少必需的协商记录"},
    {1055, u"初始化：需要协商选项"},
    {1056, u"该数据库不支持此属性"},
    {1057, u"扩展服务：不支持该任务包参数值"},
    {1058, u"查重：无法按所请求的记录部分查重"},
    {1059, u"查重：不支持所请求的查重标准"},
    {1060, u"查重：不支持所请求的匹配程度"},
    {1061, u"查重：不支持所请求的正则表达式"},
    {1062, u"查重：无法聚类"},
    {1063, u"查重：不支持该保留标准"},
    {1064, u"查重：不支持所请求的条目数"},
    {1065, u"查重：不支持所请求的排序标准"},
    {1066, u"组合规格：未知或不支持的模式"},
    {1067, u"封装：不支持封装的协议数据单元序列"},
    {1068, u"封装：经预先审查，操作未执行"},
    {1069, u"该请求没有可用的记录格式"},
    {1070, u"用户无权以所请求的记录格式接收记录"},
    {1071, u"未给出首选记录格式"},
    {1072, u"检索词中有不能转换为服务器字符集的字符"},
    {1073, u"数据库记录中没有该检索途径的数据"},
    {1074, u"代理服务器故障"},
};

// The errors of YAZ's own client (diagnostic set "ZOOM").
constexpr Wording kZoom[] = {
    {10000, u"无法连接服务器"},
    {10001, u"内存不足"},
    {10002, u"检索请求无法编码"},
    {10003, u"服务器的应答无法解码"},
    {10004, u"与服务器的连接已断开"},
    {10005, u"服务器拒绝建立连接"},
    {10006, u"检索程序内部错误"},
    {10007, u"等待服务器应答超时"},
    {10008, u"不支持该协议"},
    {10009, u"不支持该检索式"},
    {10010, u"检索式无效"},
    {10011, u"CQL检索式无法解析"},
    {10012, u"CQL检索式无法转换"},
    {10013, u"CCL配置错误"},
    {10014, u"CCL检索式无法解析"},
    {10015, u"扩展服务：操作无效"},
    {10016, u"扩展服务：版本无效"},
    {10017, u"扩展服务：语法无效"},
    {10018, u"缓存服务器错误"},
};

// The component's own errors (zoom_error.h).
constexpr Wording kComponent[] = {
    {101, u"检索式类型无效"},
    {102, u"服务器返回错误"},
    {103, u"检索式为空或无法解析"},
    {104, u"服务器没有提供该位置的记录"},
    {105, u"选项名无效"},
    {106, u"浏览结果的字段名无效"},
    {107, u"不接受该字段查询"},
    {108, u"该记录格式没有解析形式"},
    {111, u"原始数据类型无效"},
    {131, u"记录结构错误"},
    {132, u"记录结构错误"},
    {133, u"记录结构错误"},
    {134, u"记录结构错误"},
    {136, u"XML记录无法解析"},
    {137, u"记录没有内容"},
    {139, u"记录中有不接受的部分"},
    {140, u"字段指示符不是两位"},
    {141, u"记录结构错误"},
    {180, u"无法复制服务器返回的数据"},
    {181, u"无法创建XML文档"},
};

// A linear scan in which the first match wins; null means the table has no wording for that code.
// No code repeats within any of the three tables, though several component codes share one text.
template <size_t N>
const char16_t* find(const Wording (&table)[N], int code) {
    const auto it = std::find_if(std::begin(table), std::end(table), [code](const Wording& w) { return w.code == code; });
    return it == std::end(table) ? nullptr : it->text;
}

// YAZ reports its own errors from 10000 on; below them lie the server's Bib-1 codes.
constexpr int kFirstZoomCode = 10000;

}  // namespace

QString DiagnosticText(const QString& set, int code, const QString& message, const QString& additional) {
    // The set name decides first: "ZOOM" must match exactly, while "Bib-1" matches in any case.
    // Only an empty set falls back to the code range, so code 10007 picks the ZOOM table and code
    // 114 picks Bib-1. A set named otherwise, even "zoom", matches neither table.
    const bool zoom = set == QLatin1String("ZOOM") || (set.isEmpty() && code >= kFirstZoomCode);
    const bool bib1 = set.compare(QLatin1String("Bib-1"), Qt::CaseInsensitive) == 0 || (set.isEmpty() && code < kFirstZoomCode);
    const char16_t* text = zoom ? find(kZoom, code) : bib1 ? find(kBib1, code) : nullptr;
    // ZOOM errors are labelled 错误码 and everything else 诊断码; Bib-1 code 114 gives 诊断码114.
    QString detail = (zoom ? QStringLiteral("错误码") : QStringLiteral("诊断码")) + QString::number(code);
    // The set name (for a foreign set) and YAZ's message are added only when no wording was found,
    // so a known code is not described twice. Set "XYZ", code 5 and message "m" give 服务器返回错误(XYZ
    // 诊断码5：m).
    if (!text) {
        // A code without wording of ours: what YAZ or the server says of it goes along.
        if (!bib1 && !zoom && !set.isEmpty()) detail = set + QLatin1Char(' ') + detail;
        if (!message.isEmpty()) detail += QStringLiteral("：") + message;
    }
    // Additional info is appended in every case: Bib-1 code 114 with additional "title" gives
    // 不支持该检索途径（Use属性）(诊断码114：title).
    if (!additional.isEmpty()) detail += QStringLiteral("：") + additional;
    return (text ? QString::fromUtf16(text) : QStringLiteral("服务器返回错误")) + QLatin1Char('(') + detail +
           QLatin1Char(')');
}

// Reads the connection's four error accessors. If the code is 0 and the set is empty, the Bib-1
// table is chosen, and since it has no 0 the result is 服务器返回错误(诊断码0).
QString ConnectionErrorText(const Zoomconnection& connection) {
    return DiagnosticText(connection.DiagnosticSet(), connection.ErrorCode(), connection.ErrorMessage(),
                          connection.AdditionalInfo());
}

// Follows the same wording path as ConnectionErrorText, using the record's own error state.
QString RecordErrorText(const ZoomRecord& record) {
    return DiagnosticText(record.DiagnosticSet(), record.ErrorCode(), record.ErrorMessage(), record.AdditionalInfo());
}

QString ZoomErrorText(const ZoomError& error) {
    const QVariantList& a = error.arguments();
    // CheckError raises this code with YAZ's code, message and additional info as its first three
    // arguments. The set is not carried, so the code range alone chooses ZOOM or Bib-1 wording.
    if (error.code() == kErrConnection && a.size() >= 3)
        return DiagnosticText(QString(), a[0].toInt(), a[1].toString(), a[2].toString());
    // Other errors take the component wording, or 检索组件错误 for a code not in the table, followed by
    // every argument joined with "，". Code 105 with argument "foo" gives 选项名无效(组件错误105：foo).
    const char16_t* text = find(kComponent, error.code());
    QStringList detail;
    // Each argument goes through QVariant::toString, so a numeric argument appears as its digits
    // and one with no string form adds an empty item.
    for (const QVariant& v : a) detail << v.toString();
    return (text ? QString::fromUtf16(text) : QStringLiteral("检索组件错误")) + QStringLiteral("(组件错误") +
           QString::number(error.code()) + (detail.isEmpty() ? QString() : QStringLiteral("：") + detail.join(QStringLiteral("，"))) +
           QLatin1Char(')');
}

}  // namespace folium::zoom
