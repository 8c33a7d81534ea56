#pragma once
// The fields of a record's table as the record merge reads them
// (record_merge.h): each a run of rows of one tag (editor::FieldIds), with its
// indicators and its content as a number equal for equal content, across the
// tables numbered with one ContentNumbers.

#include "cataloguing/marc/field_table.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <unordered_map>
#include <vector>

namespace folium::catsave {

// Numbers a row's content (code and data) and a field's (tag, indicators and
// its rows' contents in order), each distinct content once. Equal numbers are
// equal content: a hash only finds the candidates, the content is compared.
class ContentNumbers {
public:
    int row(const marc::MarcRow& row);
    int tag(const QString& tag);
    int field(const QString& tag, const QString& indicators, const std::vector<int>& rows);

private:
    struct RowContent {
        QString code, data;
    };
    struct FieldContent {
        QString tag, indicators;
        std::vector<int> rows;
    };
    // Open addressing: per slot a number (-1: free), the slots twice the contents at least.
    struct Slots {
        std::vector<int> ids;
        std::vector<size_t> hashes;
        template <class Same>
        int find(size_t hash, Same same, int next);
    };
    Slots rowSlots_, fieldSlots_;
    std::unordered_map<QString, int> tags_;
    std::vector<RowContent> rows_;
    std::vector<FieldContent> fields_;
};

struct RecordField {
    QString tag;
    int tagNumber = -1;  // ContentNumbers::tag
    // Those of its first row with data, else of its first row (as the writer takes them).
    QString indicators;
    std::vector<int> rows;      // the table's rows, in order
    std::vector<int> contents;  // per row, ContentNumbers::row
    std::vector<int> sorted;     // the same, sorted: the rows two fields share
    std::vector<uint64_t> looks;  // per row, its code and its data's first and last characters
    int content = -1;           // ContentNumbers::field
};

struct RecordFields {
    const marc::MarcFieldTable& table;
    std::vector<RecordField> fields;
    std::vector<int> fieldOf;  // per row, its field (-1: a row without tag)
    const marc::MarcRow& row(int field, int k) const { return table.row(fields[field].rows[k]); }
};
RecordFields FieldsOf(const marc::MarcFieldTable& table, ContentNumbers& numbers);

// How alike a field as read and a later field of its tag are, out of how much
// (the field as read's own: what the later one added lowers nothing). The rows
// they share count most, each by how rare its content is among the fields
// (a row found in one field as read and one later counts as much as a whole
// row, one in many fields, such as a role word, little); equal indicators a
// little; and, to tell apart fields that share no row, each row in its place of
// one code a little more for a first and a last character of its data alike.
class FieldLikeness {
public:
    FieldLikeness(const std::vector<RecordField>& read, const std::vector<RecordField>& later);
    int of(const RecordField& read) const;
    int alike(const RecordField& read, const RecordField& later) const;
    // Whether the two share a row found in no other field as read or later: the
    // same field for sure, whatever else changed in it.
    bool sharesOwnRow(const RecordField& read, const RecordField& later) const;

private:
    int weight(int content) const;
    std::vector<int> fieldsWith_;  // per row content, how many fields hold it
};

}  // namespace folium::catsave
