#pragma once
// What an engine routine has to tell the operator.
//
// The engines never open a window: a routine that has something to say
// returns it as a Notice beside its result, and the form shows it
// (message box with the icon and title given, OK button; an empty title means
// the program's own name). The forms show it with ui::showNotice
// (common/widgets/notices.h).
//
//   Outcome<QString> r = GetTmh(session);
//   if (r.notice) ui::showNotice(*r.notice);
//   use(r.value);

#include <QString>
#include <optional>

namespace folium {

enum class NoticeIcon { None, Information, Exclamation, Critical };

struct Notice {
    QString text;
    NoticeIcon icon = NoticeIcon::Information;
    QString title;  // empty: the program's name

    bool operator==(const Notice&) const = default;
};

// A value and, when the operator is to be told something, the notice.
// The value is the routine's neutral value ("0", empty text, 0.00) when it failed.
template <typename T>
struct Outcome {
    T value{};
    std::optional<Notice> notice;

    bool hasNotice() const { return notice.has_value(); }
    QString message() const { return notice ? notice->text : QString(); }
};

// An information box (the icon most notices have).
inline Notice info(const QString& text, const QString& title = {}) {
    return Notice{text, NoticeIcon::Information, title};
}
inline Notice warning(const QString& text, const QString& title = {}) {
    return Notice{text, NoticeIcon::Exclamation, title};
}
inline Notice plain(const QString& text, const QString& title = {}) {
    return Notice{text, NoticeIcon::None, title};
}

}  // namespace folium
