// The Chinese Library Classification (fourth edition) of a new database: the
// 22 main classes with the second-level classes of A and T in the schedule,
// and the general auxiliary table.
//
// Schedule rows: a main class fills jb and jbsm; a second-level class fills
// jb, ej and ejsm. Columns of other levels stay Null, because the pickers tell
// the levels apart by which description is not Null.

#include "common/db/setup/seed/seed_rows.h"

namespace folium::db::seed {

namespace {

struct Entry {
    const char* number;
    const char* description;
};

const QList<Entry> kMainClasses = {
    {"A", "马克思主义、列宁主义、毛泽东思想、邓小平理论"},
    {"B", "哲学、宗教"},
    {"C", "社会科学总论"},
    {"D", "政治、法律"},
    {"E", "军事"},
    {"F", "经济"},
    {"G", "文化、科学、教育、体育"},
    {"H", "语言、文字"},
    {"I", "文学"},
    {"J", "艺术"},
    {"K", "历史、地理"},
    {"N", "自然科学总论"},
    {"O", "数理科学和化学"},
    {"P", "天文学、地球科学"},
    {"Q", "生物科学"},
    {"R", "医药、卫生"},
    {"S", "农业科学"},
    {"T", "工业技术"},
    {"U", "交通运输"},
    {"V", "航空、航天"},
    {"X", "环境科学、安全科学"},
    {"Z", "综合性图书"},
};

const QList<Entry> kClassA = {
    {"A1", "马克思、恩格斯著作"},
    {"A2", "列宁著作"},
    {"A3", "斯大林著作"},
    {"A4", "毛泽东著作"},
    {"A49", "邓小平著作"},
    {"A5", "马克思、恩格斯、列宁、斯大林、毛泽东、邓小平著作汇编"},
    {"A7", "马克思、恩格斯、列宁、斯大林、毛泽东、邓小平生平和传记"},
    {"A8", "马克思主义、列宁主义、毛泽东思想、邓小平理论的学习和研究"},
};

const QList<Entry> kClassT = {
    {"TB", "一般工业技术"},
    {"TD", "矿业工程"},
    {"TE", "石油、天然气工业"},
    {"TF", "冶金工业"},
    {"TG", "金属学与金属工艺"},
    {"TH", "机械、仪表工业"},
    {"TJ", "武器工业"},
    {"TK", "能源与动力工程"},
    {"TL", "原子能技术"},
    {"TM", "电工技术"},
    {"TN", "无线电电子学、电信技术"},
    {"TP", "自动化技术、计算机技术"},
    {"TQ", "化学工业"},
    {"TS", "轻工业、手工业"},
    {"TU", "建筑科学"},
    {"TV", "水利工程"},
};

// General auxiliary table: categories, then the numbers of each category.
struct Category {
    const char* code;
    const char* description;
    QList<Entry> numbers;
};

const QList<Category> kAuxiliaryTable = {
    {"-0", "理论与方法论",
     {{"-01", "方针、政策及其阐述"}, {"-02", "哲学原理"}, {"-03", "方法论"},
      {"-05", "与其他学科的关系"}, {"-06", "学派与学说"}}},
    {"-1", "现状与发展", {}},
    {"-2", "机构、团体、会议", {}},
    {"-3", "研究方法、工作方法", {}},
    {"-4", "教育与普及",
     {{"-40", "教育组织、学校"}, {"-41", "教学计划、教学大纲、课程"},
      {"-42", "教学法、教学参考书"}, {"-43", "教材、课本"}, {"-44", "习题、试题及题解"},
      {"-45", "教学实验、实习、实践"}, {"-49", "普及读物"}}},
    {"-5", "丛书、文集、连续出版物",
     {{"-51", "丛书(汇刻书)、文库"}, {"-52", "全集、选集"}, {"-53", "论文集"},
      {"-54", "年鉴、年刊"}, {"-55", "连续出版物"}, {"-56", "政府出版物"}}},
    {"-6", "参考工具书",
     {{"-61", "名词术语、词典、百科全书"}, {"-62", "手册、名录、指南、一览表、年表"},
      {"-63", "产品目录、样本、说明书"}, {"-64", "表解、图解、图册、公式、数据、地图"},
      {"-65", "条例、规程、标准"}, {"-66", "统计资料"}, {"-67", "参考资料"}}},
    {"-7", "文献检索工具", {}},
};

QString text(const char* s) { return QString::fromUtf8(s); }

void addSecondLevel(QList<QVariantList>& rows, const char* mainClass, const QList<Entry>& entries) {
    for (const Entry& e : entries)
        rows << QVariantList{text(mainClass), QVariant(), text(e.number), text(e.description),
                             QVariant(), QVariant()};
}

}  // namespace

void seedClassification(Database& db) {
    QList<QVariantList> schedule;
    for (const Entry& e : kMainClasses)
        schedule << QVariantList{text(e.number), text(e.description), QVariant(), QVariant(),
                                 QVariant(), QVariant()};
    addSecondLevel(schedule, "A", kClassA);
    addSecondLevel(schedule, "T", kClassT);
    insertRows(db, QStringLiteral("fzfl"),
               {QStringLiteral("jb"), QStringLiteral("jbsm"), QStringLiteral("ej"),
                QStringLiteral("ejsm"), QStringLiteral("mx"), QStringLiteral("mxsm")},
               schedule);

    QList<QVariantList> auxiliary;
    for (const Category& c : kAuxiliaryTable) {
        auxiliary << QVariantList{text(c.code), text(c.description), QVariant(), QVariant()};
        for (const Entry& n : c.numbers)
            auxiliary << QVariantList{text(c.code), QVariant(), text(n.number), text(n.description)};
    }
    insertRows(db, QStringLiteral("zlffb"),
               {QStringLiteral("lb"), QStringLiteral("lbsm"), QStringLiteral("mx"),
                QStringLiteral("mxsm")},
               auxiliary);
}

}  // namespace folium::db::seed
