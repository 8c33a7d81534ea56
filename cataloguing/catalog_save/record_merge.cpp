/*
 * Merges three versions of a record field by field. RecordMerge first works out, against the
 * record as read, what the other workstation did (StoredChanges) and what the operator did
 * (EditedChanges). It then walks the fields as read in theirs_.order, putting each field's outcome
 * followed by the fields either side inserted in the gap after it. Before that walk, claimAlike
 * marks fields that were removed on one side and re-added as the other side's change, so the walk
 * skips them. Results build up in out_ through the Put and Name helpers over sides_, and
 * MergeMarcTable lays the merged rows into a copy of the stored table.
 */
#include "cataloguing/catalog_save/record_merge.h"

#include "cataloguing/catalog_save/field_merge.h"
#include "cataloguing/catalog_save/side_changes.h"

namespace folium::catsave {

namespace {

// One merge's state: both sides' fates per field as read, plus claimed flags sized by read, edited
// and stored fields, and blockPut_ sized by the operator's reworked blocks. merge() moves out_
// out, so it is called once.
class RecordMerge {
public:
    RecordMerge(const RecordFields& read, const RecordFields& stored, const RecordFields& edited, bool anyOrder)
        : read_(read),
          stored_(stored),
          edited_(edited),
          theirs_(StoredChanges(read, stored, anyOrder)),
          mine_(EditedChanges(read, edited)),
          sides_{read, stored, edited, mine_.readRowOf},
          claimed_(read.fields.size(), false),
          claimedMine_(edited.fields.size(), false),
          claimedTheirs_(stored.fields.size(), false),
          blockPut_(mine_.blocks.size(), false) {
        out_.rows.reserve(size_t(stored.table.rowCount() + edited.table.rowCount()));
    }

    MergedRecord merge() {
        // This must run before the walk, because putField skips any field as read that claimed_
        // marks.
        claimAlike();
        // Gap 0 holds fields added before the first field as read, and gap g+1 holds those added
        // after field g.
        putGap(0);
        for (const int i : theirs_.order) {
            putField(i);
            putGap(size_t(i) + 1);
        }
        return std::move(out_);
    }

private:
    // One side removed a field the other changed and added, right beside it,
    // the field as the other changed it: both made the same change.
    void claimAlike() {
        const size_t n = read_.fields.size();
        for (size_t i = 0; i < n; ++i) {
            const Fate a = mine_.fate[i], b = theirs_.fate[i];
            // Example: the operator deleted field 3 and added, in gap 3 or 4, a field with the
            // same content the stored side changed field 3 into. That addition is claimed, and
            // field 3 is not put again.
            if (a == Fate::Deleted && b == Fate::Changed)
                claimed_[i] = claim(mine_, edited_, claimedMine_, i, stored_.fields[size_t(theirs_.into[i])].content);
            else if (a == Fate::Changed && b == Fate::Deleted)
                claimed_[i] = claim(theirs_, stored_, claimedTheirs_, i, edited_.fields[size_t(mine_.into[i])].content);
        }
    }
    // Searches the gaps just before and just after field i for an unclaimed addition that is not a
    // move and has this content number. The numbers compare across tables because one
    // ContentNumbers numbered all three. It marks the match so a neighbouring field cannot claim
    // it too.
    static bool claim(const SideChanges& side, const RecordFields& fields, std::vector<bool>& claimed, size_t i,
                      int content) {
        for (const size_t g : {i, i + 1})
            for (const int f : side.inserted[g])
                if (!claimed[size_t(f)] && side.movedFrom[size_t(f)] < 0 && fields.fields[size_t(f)].content == content)
                    return claimed[size_t(f)] = true;
        return false;
    }

    void putGap(size_t g) {
        const std::vector<int>&theirs = theirs_.inserted[g], &mine = mine_.inserted[g];
        // Both sides count as adding the same fields here only if they added the same nonzero
        // number of fields, none of them a move, with equal contents pair by pair. Then the stored
        // ones stand once and the operator's are dropped.
        bool alike = !theirs.empty() && theirs.size() == mine.size();
        for (size_t x = 0; alike && x < theirs.size(); ++x)
            alike = theirs_.movedFrom[size_t(theirs[x])] < 0 && mine_.movedFrom[size_t(mine[x])] < 0 &&
                    stored_.fields[size_t(theirs[x])].content == edited_.fields[size_t(mine[x])].content;
        for (const int f : theirs) putTheirAddition(f);
        if (!alike)
            for (const int f : mine) putMyAddition(f);
    }

    // A field the other workstation added; where it moved a field there, the
    // operator's change of that field comes with it.
    void putTheirAddition(int f) {
        // A nonnegative movedFrom is the field as read that the stored side moved here. The
        // operator's fate for that field decides what stands.
        const int i = theirs_.movedFrom[size_t(f)];
        if (i < 0) return PutStoredField(out_, sides_, f);
        switch (mine_.fate[size_t(i)]) {
        case Fate::Kept: return PutStoredField(out_, sides_, f);
        case Fate::Changed: return PutEditedField(out_, sides_, mine_.into[size_t(i)], i, f);
        case Fate::Deleted:
        case Fate::Moved: return;  // removed, or the operator's move stands
        case Fate::Reworked: return PutStoredField(out_, sides_, f);
        }
    }

    // A field the operator added; where he moved a field there, the other
    // workstation's change of it comes with it.
    void putMyAddition(int f) {
        const int i = mine_.movedFrom[size_t(f)];
        if (i < 0) return PutEditedField(out_, sides_, f);
        switch (theirs_.fate[size_t(i)]) {
        case Fate::Changed:
            // If the stored change is not surely this field, the operator's moved field stands
            // here, and putField's Moved case puts the stored one where the field stood.
            if (!theirs_.sure[size_t(i)]) return PutEditedField(out_, sides_, f);  // theirs stands where it was
            return PutStoredField(out_, sides_, theirs_.into[size_t(i)]);
        case Fate::Deleted:
            PutEditedField(out_, sides_, f);
            return NameEditedChange(out_, sides_, -1, f);
        case Fate::Kept: return PutEditedField(out_, sides_, f, i, theirs_.into[size_t(i)]);
        case Fate::Moved:
        case Fate::Reworked: return PutEditedField(out_, sides_, f);
        }
    }

    // Goes by the operator's fate first, then the other side's. Moves and reworks on either side
    // are put from the gaps or by putBlock, so several cases put nothing here.
    void putField(int i) {
        const size_t at = size_t(i);
        if (claimed_[at]) return;
        const int s = theirs_.into[at], e = mine_.into[at];
        const Fate theirs = theirs_.fate[at];
        switch (mine_.fate[at]) {
        case Fate::Kept:
            if (theirs == Fate::Kept || theirs == Fate::Changed) PutStoredField(out_, sides_, s);
            return;
        case Fate::Changed:
            switch (theirs) {
            case Fate::Kept: return PutEditedField(out_, sides_, e, i, s);
            case Fate::Changed:
                if (theirs_.sure[at]) return MergeField(out_, sides_, i, s, e);
                // Perhaps another field put in its place: his stands, theirs beside it, named.
                PutEditedField(out_, sides_, e);
                PutStoredField(out_, sides_, s);
                return NameStoredChange(out_, sides_, i, s);
            case Fate::Deleted:
                PutEditedField(out_, sides_, e);
                return NameEditedChange(out_, sides_, i, e);
            case Fate::Moved:
            case Fate::Reworked: return;  // it goes where the other moved it
            }
            return;
        case Fate::Deleted:
            if (theirs == Fate::Changed) {
                PutStoredField(out_, sides_, s);
                NameStoredChange(out_, sides_, i, s);
            }
            return;
        case Fate::Moved:  // where he moved it (putMyAddition), or, not surely it, theirs here
            if (theirs == Fate::Changed && !theirs_.sure[at]) {
                PutStoredField(out_, sides_, s);
                NameStoredChange(out_, sides_, i, s);
            }
            return;
        // For a reworked field, into is the index of the operator's block. Every field as read in
        // the block arrives here, but blockPut_ lets the block be put once.
        case Fate::Reworked: return putBlock(size_t(e));
        }
    }

    // Fields the operator reworked into others: his stand; the other
    // workstation's changes of those fields come back beside them, named.
    void putBlock(size_t b) {
        if (blockPut_[b]) return;
        blockPut_[b] = true;
        const ReworkedBlock& block = mine_.blocks[b];
        for (const int e : block.fields) {
            const int r = readOfMine(e);
            // The stored field is passed along only when the other side kept the single field as
            // read that this edited field came from.
            const int s = r >= 0 && theirs_.fate[size_t(r)] == Fate::Kept ? theirs_.into[size_t(r)] : -1;
            PutEditedField(out_, sides_, e, s >= 0 ? r : -1, s);
        }
        for (int r = block.first; r <= block.last; ++r) {
            const size_t at = size_t(r);
            if (theirs_.fate[at] == Fate::Changed) {
                PutStoredField(out_, sides_, theirs_.into[at]);
                NameStoredChange(out_, sides_, r, theirs_.into[at]);
            } else if (theirs_.fate[at] == Fate::Deleted || theirs_.fate[at] == Fate::Moved) {
                const RecordField& field = read_.fields[at];
                if (!field.rows.empty()) out_.name(PairName(read_.table.row(field.rows.front())), QString());
            }
        }
    }

    // The one field as read the operator's field `e` holds rows of (-1: none, or several).
    int readOfMine(int e) const {
        // Maps each row through readRowOf to a row as read, then through fieldOf to its field.
        // Rows the operator added are skipped, and rows from two different fields give -1.
        int r = -1;
        for (const int row : edited_.fields[size_t(e)].rows) {
            const int i = mine_.readRowOf[size_t(row)];
            if (i < 0) continue;
            const int f = read_.fieldOf[size_t(i)];
            if (r >= 0 && f != r) return -1;
            r = f;
        }
        return r;
    }

    const RecordFields &read_, &stored_, &edited_;
    SideChanges theirs_, mine_;
    FieldSides sides_;
    std::vector<bool> claimed_, claimedMine_, claimedTheirs_, blockPut_;
    MergedRecord out_;
};

}  // namespace

MarcMerge MergeMarcTable(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& asRead,
                         const marc::MarcFieldTable& stored, bool storedAnyOrder) {
    // A single numbering for all three tables is what makes the content comparisons in claim and
    // putGap valid.
    ContentNumbers numbers;
    const RecordFields read = FieldsOf(asRead, numbers), theirs = FieldsOf(stored, numbers),
                       mine = FieldsOf(edited, numbers);
    MergedRecord merged = RecordMerge(read, theirs, mine, storedAnyOrder).merge();
    MarcMerge out;
    // The stored table is copied so that everything besides its rows stays, and only the rows are
    // replaced.
    out.table = stored;
    out.table.setRows(std::move(merged.rows));
    out.collisions = std::move(merged.collisions);
    return out;
}

}  // namespace folium::catsave
