/*
 * Holds the menus and toolbar as data tables, built once on first use into function-local statics,
 * so the references and entry pointers handed out stay valid for the whole run. Small builders
 * turn UTF-16 literals into MenuEntry values of each kind. findEntry searches the menus in order
 * for an entry name. Toolbar keys refer to the menus only by entry name, so renaming a menu entry
 * also means renaming it in the toolbar table.
 */
#include "main_menu.h"

namespace folium::zubo {

namespace {

MenuEntry sep() {
    // A default entry has the Separator kind and an empty name, which findEntry never matches.
    return {};
}
MenuEntry form(const char16_t* name, const char16_t* caption, const char16_t* shortcut, const char16_t* target) {
    // The Form kind makes the main window open the target modally.
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString::fromUtf16(shortcut), EntryKind::Form,
            QString::fromUtf16(target), {}};
}
MenuEntry beside(const char16_t* name, const char16_t* caption, const char16_t* shortcut, const char16_t* target) {
    MenuEntry e = form(name, caption, shortcut, target);
    // Same fields as form; only the kind differs, so the window opens the form beside itself
    // unless modal is forced.
    e.kind = EntryKind::FormModeless;
    return e;
}
MenuEntry list(const char16_t* name, const char16_t* caption, const char16_t* shortcut, const char16_t* column,
               const char16_t* title) {
    // The para column travels in target and the editor's caption in title.
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString::fromUtf16(shortcut), EntryKind::ParaList,
            QString::fromUtf16(column), QString::fromUtf16(title)};
}
MenuEntry command(const char16_t* name, const char16_t* caption, const char16_t* shortcut) {
    // A command has no target, so the main window dispatches on the entry name.
    return {QString::fromUtf16(name), QString::fromUtf16(caption), QString::fromUtf16(shortcut), EntryKind::Command,
            {}, {}};
}

QList<MenuDef> buildMenus() {
    // Entry order here is the order on screen. Each form target must match a name given to
    // registerForm, or the main window greys the entry out.
    return {
        {QStringLiteral("bmcz"), QStringLiteral("编目(&B)"),
         {form(u"xsbm", u"简单编目", u"Ctrl+N", u"frm_SmpEdit"), sep(),
          form(u"marcedit", u"Marc编目", u"", u"frm_MrcEdit"), sep(),
          form(u"fzfl", u"计算机辅助分类", u"", u"frm_fzfl"), sep(),
          form(u"inportexcel", u"导入书目数据", u"", u"Frm_import"), sep(),
          form(u"Tsm", u"套录数据处理", u"", u"Frm_Tsm"), sep(),
          command(u"srf", u"设置默认输入法", u""), sep(),
          command(u"tcbm", u"退出编目", u"Ctrl+Q")}},
        {QStringLiteral("dayin"), QStringLiteral("打印(&D)"),
         {form(u"bmdy", u"书标打印", u"Ctrl+D", u"frm_bmdy"),
          form(u"bdsb", u"补打书标", u"", u"frm_sbbd"),
          form(u"pjqd", u"打印排架清单", u"", u"bm_pjqd"), sep(),
          form(u"tmdy", u"图书条码打印", u"", u"frm_tmdy"), sep(),
          form(u"gcml", u"馆藏目录打印", u"Ctrl+G", u"bm_gcml"), sep(),
          form(u"gcqd", u"馆藏清单打印", u"", u"bm_gcqd")}},
        {QStringLiteral("tj"), QStringLiteral("统计(&T)"),
         {form(u"bmtj", u"编目统计", u"Ctrl+T", u"frm_bmtj"), sep(),
          beside(u"fltj", u"图书分类统计", u"Ctrl+F", u"frm_fltj"), sep(),
          form(u"lxtj", u"文献分类统计", u"Ctrl+J", u"frm_lxtj")}},
        {QStringLiteral("sz"), QStringLiteral("设置(&S)"),
         {list(u"czsz", u"定义馆藏地址", u"Ctrl+Z", u"gcdz", u"馆藏地址"),
          list(u"wxgg", u"定义文献规格", u"Ctrl+E", u"kb", u"文献规格"),
          list(u"wxlx", u"定义文献类型", u"Ctrl+L", u"wxlx", u"文献类型"),
          list(u"dyyz", u"定义文献语种", u"", u"yz", u"语种"),
          list(u"dybb", u"定义文献版本", u"", u"bb", u"文献版本"),
          list(u"dyfzqfh", u"定义辅助区分号标识", u"", u"fzfl", u"辅助区分号标识"), sep(),
          form(u"bmcs", u"编目参数", u"Ctrl+M", u"bm_cs"), sep(),
          command(u"cbs", u"出版社管理", u"Ctrl+I"), sep(),
          beside(u"tsdy", u"图书定义工具", u"", u"frm_tsdy"), sep(),
          command(u"dysz", u"打印机设置", u"Ctrl+P"),
          command(u"bqsz", u"标签设置", u"Ctrl+Y"), sep(),
          command(u"setfnt", u"设置条码字体", u""), sep(),
          command(u"xgmm", u"修改密码", u"")}},
        {QStringLiteral("bz"), QStringLiteral("帮助(&H)"),
         {command(u"ljbz", u"联机帮助", u"Ctrl+H"), sep(), command(u"gyxt", u"关于系统", u"")}},
    };
}

QList<ToolbarKey> buildToolbar() {
    auto key = [](const char16_t* k, const char16_t* caption, const char16_t* tip, const char16_t* entry,
                  bool modal = false) {
        return ToolbarKey{QString::fromUtf16(k), QString::fromUtf16(caption), QString::fromUtf16(tip),
                          QString::fromUtf16(entry), modal};
    };
    // Key order also sets the picture numbers in the main window. The exit key tcxt runs the menu
    // entry tcbm.
    return {
        key(u"zubo", u"图书编目", u"图书编目", u"xsbm"),
        key(u"bmdy", u"书标打印", u"书标打印", u"bmdy"),
        key(u"dypjqd", u"排架清单", u"打印排架清单", u"pjqd"),
        key(u"gcml", u"馆藏目录", u"打印馆藏目录", u"gcml"),
        key(u"gcqd", u"馆藏清单", u"打印馆藏清单", u"gcqd"),
        key(u"bmtj", u"编目统计", u"编目工作统计", u"bmtj"),
        key(u"fltj", u"分类统计", u"图书分类统计", u"fltj", true),
        key(u"bmcs", u"编目参数", u"编目参数", u"bmcs"),
        key(u"dysz", u"打印设置", u"打印设置", u"dysz"),
        key(u"xgmm", u"修改密码", u"修改密码", u"xgmm"),
        key(u"gyxt", u"系统帮助", u"关于本系统", u"gyxt"),
        key(u"tcxt", u"退出系统", u"退出系统", u"tcbm"),
    };
}

}  // namespace

const QList<MenuDef>& mainMenus() {
    static const QList<MenuDef> menus = buildMenus();
    return menus;
}

const QList<ToolbarKey>& toolbarKeys() {
    static const QList<ToolbarKey> keys = buildToolbar();
    return keys;
}

const MenuEntry* findEntry(const QString& name) {
    // The first entry with that name wins. Separators are skipped by their empty name, so an empty
    // query returns nullptr.
    for (const MenuDef& menu : mainMenus())
        for (const MenuEntry& entry : menu.entries)
            if (!entry.name.isEmpty() && entry.name == name) return &entry;
    return nullptr;
}

}  // namespace folium::zubo
