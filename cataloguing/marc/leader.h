#pragma once
// The 24-character record leader, held as its 13 elements.
//
// Elements are numbered 0 to 12 in leader order everywhere in this code; the
// enum names the ones the routines touch. Element i has width kWidths[i]
// (the widths "5111111151114"), together 24 characters.

#include <QString>
#include <QStringView>
#include <array>

namespace folium::marc {

class Leader {
public:
    static constexpr int kElements = 13;
    static constexpr std::array<int, kElements> kWidths{5, 1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 4};
    static constexpr int kLength = 24;

    enum Element : int {
        RecordLength = 0,        // positions 0-4
        RecordStatus = 1,        // 5
        RecordType = 2,          // 6
        BibliographicLevel = 3,  // 7
        HierarchicalLevel = 4,   // 8
        Undefined9 = 5,          // 9
        IndicatorLength = 6,     // 10
        SubfieldCodeLength = 7,  // 11
        BaseAddress = 8,         // 12-16
        EncodingLevel = 9,       // 17
        CataloguingForm = 10,    // 18
        Undefined19 = 11,        // 19
        DirectoryMap = 12,       // 20-23
    };

    // Value SetDefaultLeader puts into an element of the wrong length.
    static QString defaultValue(int element);
    static constexpr std::array<int, kElements> kPositions{0, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20};
    // First leader position of an element.
    static int position(int element) { return kPositions.at(element); }

    // A new leader has all elements empty.
    Leader() = default;

    const QString& operator[](int element) const { return elements_.at(element); }
    QString& operator[](int element) { return elements_.at(element); }

    // Cuts the first 24 characters of `text` into the elements (shorter text
    // leaves the missing elements short or empty).
    void setText(QStringView text);
    // The elements joined in order.
    QString text() const;

    // Replaces every element whose length is not its width by its default.
    // An element counts as the right length only when its GBK bytes are its
    // width too, so a leader always takes 24 bytes.
    void SetDefaultLeader();

    bool operator==(const Leader&) const = default;

private:
    std::array<QString, kElements> elements_;
};

}  // namespace folium::marc
