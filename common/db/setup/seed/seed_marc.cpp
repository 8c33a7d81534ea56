// CNMARC field and subfield definitions of a new database.
//
// Flags: R repeatable, M mandatory, T part of the default worksheet of a new
// record. The mandatory fields are those the record check asks for (001, 100,
// 101, 200, 801), and all of them are on the worksheet. Of their subfields
// 200$a, 200$f and 801$a$b$c are required (the record check fills 801 itself),
// and so is 101$a, the language the cataloguer picks from its list. 100$a, the
// coded processing data, is on the worksheet but not required: a cataloguer
// does not type it, and a required empty row would stop every save with a
// question. The class number 690$a is required as well: the call number is
// built from it. The worksheet holds 010 with the ISBN and the price, which the
// catalogue row takes from $a and $d.

#include "common/db/setup/seed/seed_rows.h"

namespace folium::db::seed {

namespace {

enum Flag { None = 0, R = 1, M = 2, T = 4 };

struct Subfield {
    const char* code;
    const char* name;
    int flags;
    const char* values = "";  // items each followed by "&"
};

struct Field {
    const char* tag;
    const char* name;
    int flags;
    QList<Subfield> subfields;
    const char* values = "";
};

const char* const kLanguageCodes =
    "chi=中文&eng=英文&jpn=日文&rus=俄文&ger=德文&fre=法文&spa=西班牙文&ita=意大利文&"
    "kor=朝鲜文&ara=阿拉伯文&lat=拉丁文&mul=多语种&";
const char* const kCountryCodes = "CN=中国&US=美国&GB=英国&JP=日本&DE=德国&FR=法国&RU=俄罗斯&";
const char* const kTextForms =
    "r=普通印刷品&d=大字印刷品&e=报纸形式&f=盲文&g=缩微印刷品&h=手写本&i=多种载体&j=小字印刷品&z=其他&";
const char* const kRelators = "著&编&主编&编著&译&编译&校&审&绘&摄&改编&整理&注&";
const char* const kClassEditions = "4=第四版&5=第五版&";

// Subfields of the personal and corporate name fields 70X and 71X.
const QList<Subfield> kPersonalName = {
    {"a", "款目要素", None},   {"b", "名称的其余部分", None}, {"c", "名称附加", R},
    {"d", "罗马数字", None},   {"f", "年代", None},           {"g", "名称全称", None},
    {"4", "责任方式", R, kRelators},
};
const QList<Subfield> kCorporateName = {
    {"a", "款目要素", None}, {"b", "次级部分", R},  {"c", "名称附加或限定", R},
    {"d", "会议届次", R},    {"e", "会议地点", None}, {"f", "会议日期", None},
    {"4", "责任方式", R, kRelators},
};
// The same subfields with `codes` in the worksheet.
QList<Subfield> inWorksheet(QList<Subfield> subs, const QByteArrayList& codes) {
    for (Subfield& s : subs)
        if (codes.contains(QByteArray(s.code))) s.flags |= T;
    return subs;
}

const QList<Subfield> kOtherTitle = {
    {"a", "题名", None}, {"e", "其他题名信息", R}, {"h", "分辑号", R},
    {"i", "分辑名", R},  {"j", "卷或日期", None},  {"n", "其他信息", None},
    {"z", "题名语种", None, kLanguageCodes},
};
const QList<Subfield> kSubject = {
    {"a", "款目要素", None}, {"x", "主题复分", R}, {"y", "地理复分", R}, {"z", "年代复分", R},
};
const QList<Subfield> kNote = {{"a", "附注内容", None}};
const QList<Subfield> kLink = {{"1", "嵌入字段", R}};

const QList<Field> kFields = {
    {"001", "记录标识号", M | T, {}},
    {"005", "记录处理时间", T, {}},
    {"010", "国际标准书号(ISBN)", R | T,
     {{"a", "ISBN", T}, {"b", "限定(装订)", None}, {"d", "获得方式或定价", T},
      {"z", "错误的ISBN", R}}},
    {"011", "国际标准连续出版物号(ISSN)", R,
     {{"a", "ISSN", None}, {"b", "限定", None}, {"d", "获得方式或定价", None},
      {"y", "注销的ISSN", R}, {"z", "错误的ISSN", R}}},
    {"100", "通用处理数据", M | T, {{"a", "通用处理数据", T}}},
    {"101", "作品语种", M | T,
     {{"a", "正文语种", R | M | T, kLanguageCodes}, {"b", "中间语种", R, kLanguageCodes},
      {"c", "原作语种", R, kLanguageCodes}, {"d", "提要语种", R, kLanguageCodes}}},
    {"102", "出版或制作国别", T,
     {{"a", "出版国代码", R | T, kCountryCodes}, {"b", "出版地区代码", R | T}}},
    {"105", "编码数据字段：专著文字资料", T, {{"a", "专著编码数据", T}}},
    {"106", "编码数据字段：文字资料形态特征", T, {{"a", "文字资料代码", T, kTextForms}}},
    {"200", "题名与责任说明", M | T,
     {{"a", "正题名", R | M | T}, {"b", "一般资料标识", R}, {"c", "另一著者的正题名", R},
      {"d", "并列正题名", R}, {"e", "其他题名信息", R | T}, {"f", "第一责任说明", M | T},
      {"g", "其他责任说明", R | T}, {"h", "分辑号", R}, {"i", "分辑名", R},
      {"v", "卷册标识", None}, {"z", "并列正题名语种", R, kLanguageCodes},
      {"9", "正题名汉语拼音", None}}},
    {"205", "版本说明", R | T,
     {{"a", "版本说明", T}, {"b", "附加版本说明", R}, {"d", "并列版本说明", R},
      {"f", "版本责任说明", R}, {"g", "附加版本责任说明", R}}},
    {"210", "出版发行", T,
     {{"a", "出版发行地", R | T}, {"b", "出版发行者地址", R}, {"c", "出版发行者名称", R | T},
      {"d", "出版发行日期", R | T}, {"e", "制作地", R}, {"f", "制作者地址", R},
      {"g", "制作者名称", R}, {"h", "制作日期", R}}},
    {"215", "载体形态", R | T,
     {{"a", "页数或卷册数", R | T}, {"c", "其他形态细节", T}, {"d", "尺寸", R | T},
      {"e", "附件", R | T}}},
    {"225", "丛编", R | T,
     {{"a", "正丛编题名", T}, {"d", "并列丛编题名", R}, {"e", "其他题名信息", R},
      {"f", "责任说明", R | T}, {"h", "分丛编号", R}, {"i", "分丛编名", R},
      {"v", "卷册标识", R}, {"x", "丛编ISSN", None}, {"z", "并列丛编题名语种", R, kLanguageCodes}}},
    {"300", "一般性附注", R, kNote},
    {"304", "题名与责任说明附注", R, kNote},
    {"314", "知识责任附注", R, kNote},
    {"320", "书目、索引附注", R, kNote},
    {"327", "内容附注", R, kNote},
    {"330", "提要或文摘", R | T, {{"a", "附注内容", T}}},
    {"333", "读者对象附注", R, kNote},
    {"410", "丛编", R, kLink},
    {"461", "总集", R, kLink},
    {"500", "统一题名", R,
     {{"a", "统一题名", None}, {"b", "一般资料标识", R}, {"h", "分辑号", R}, {"i", "分辑名", R},
      {"k", "出版日期", None}, {"l", "形式副标目", None}, {"m", "语种", None, kLanguageCodes}}},
    {"510", "并列正题名", R, kOtherTitle},
    {"512", "封面题名", R, kOtherTitle},
    {"517", "其他题名", R, kOtherTitle},
    {"600", "个人名称主题", R,
     {{"a", "款目要素", None}, {"b", "名称的其余部分", None}, {"c", "名称附加", R},
      {"f", "年代", None}, {"x", "主题复分", R}, {"y", "地理复分", R}, {"z", "年代复分", R}}},
    {"601", "团体名称主题", R,
     {{"a", "款目要素", None}, {"b", "次级部分", R}, {"x", "主题复分", R}, {"y", "地理复分", R},
      {"z", "年代复分", R}}},
    {"606", "论题名称主题", R | T,
     {{"a", "款目要素", T}, {"x", "主题复分", R}, {"y", "地理复分", R}, {"z", "年代复分", R}}},
    {"607", "地理名称主题", R, kSubject},
    {"610", "非控主题词", R, {{"a", "主题词", R}}},
    {"690", "中国图书馆图书分类法分类号", R | T,
     {{"a", "分类号", M | T}, {"v", "版次", T, kClassEditions}}},
    {"692", "中国科学院图书馆图书分类法分类号", R, {{"a", "分类号", None}, {"v", "版次", None}}},
    {"701", "人名—等同知识责任", R | T, inWorksheet(kPersonalName, {"a", "4"})},
    {"702", "人名—次要知识责任", R, kPersonalName},
    {"711", "团体名称—等同知识责任", R, kCorporateName},
    {"712", "团体名称—次要知识责任", R, kCorporateName},
    {"801", "记录来源", R | M | T,
     {{"a", "国家", M | T, "CN=中国&"}, {"b", "编目机构", M | T}, {"c", "处理日期", M | T},
      {"g", "编目规则", R}}},
    {"905", "馆藏信息", R,
     {{"a", "馆代码", None}, {"b", "登录号", R}, {"c", "馆藏地点", None}, {"d", "分类号", None},
      {"e", "书次号", None}, {"f", "卷册号", None}}},
};

int flag(int flags, Flag f) { return (flags & f) ? 1 : 0; }

}  // namespace

void seedMarcDefinitions(Database& db) {
    QList<QVariantList> fields;
    QList<QVariantList> subfields;
    for (const Field& f : kFields) {
        const QString tag = QString::fromUtf8(f.tag);
        fields << QVariantList{tag, QString::fromUtf8(f.name), flag(f.flags, R), flag(f.flags, M),
                               flag(f.flags, T), QString::fromUtf8(f.values)};
        for (const Subfield& s : f.subfields)
            subfields << QVariantList{tag, QString::fromUtf8(s.code), QString::fromUtf8(s.name),
                                      flag(s.flags, R), flag(s.flags, M), flag(s.flags, T),
                                      QString::fromUtf8(s.values)};
    }
    insertRows(db, QStringLiteral("mrc"),
               {QStringLiteral("fno"), QStringLiteral("fms"), QStringLiteral("fcf"),
                QStringLiteral("fbb"), QStringLiteral("fmr"), QStringLiteral("fbl")},
               fields);
    insertRows(db, QStringLiteral("mrcsub"),
               {QStringLiteral("fno"), QStringLiteral("sno"), QStringLiteral("sms"),
                QStringLiteral("scf"), QStringLiteral("sbb"), QStringLiteral("smr"),
                QStringLiteral("sbl")},
               subfields);
}

}  // namespace folium::db::seed
