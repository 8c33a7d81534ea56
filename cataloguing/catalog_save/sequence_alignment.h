#pragma once
// Two versions of a sequence (a record's fields, a field's rows) aligned item
// by item: which later item each earlier one became, one changed, or none
// (removed); later items paired with none were added.
//
//   Alignment a = AlignInOrder(n, m, [&](int i, int j) { return 0 / kUnpairable / kEditCost + x; });
//   a.laterOf[i]   the later item earlier item i became (-1: removed)
//   a.earlierOf[j] the earlier item later item j is (-1: added)
//
// In order, the alignment is the cheapest: an item removed or added costs
// kEditCost, one kept 0, one changed what `cost` says (kEditCost up to twice
// that less one, so that a change is always cheaper than a removal and an
// addition; more alike, cheaper). Equal items at both ends are taken first; the
// middle is searched within a band of diagonals around the net number of
// additions, widened until no path outside it can be cheaper or the cheapest
// path keeps within half of it, at most kMaxAlignmentCells cells: past that
// nothing of the middle is paired (every item there removed and added), so that
// a pairing is never guessed. No recursion; each band is one pass over the middle.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace folium::catsave {

inline constexpr int kEditCost = 1000;
inline constexpr int kUnpairable = -1;
inline constexpr int64_t kMaxAlignmentCells = int64_t(1) << 24;

struct Alignment {
    std::vector<int> laterOf, earlierOf;
    void pair(int i, int j) {
        laterOf[size_t(i)] = j;
        earlierOf[size_t(j)] = i;
    }
};

// The cost of a change of `likeness` out of `of` (of > 0): alike, kEditCost; nothing alike, twice less one.
inline int ChangeCost(int likeness, int of) {
    return kEditCost + int(int64_t(kEditCost - 1) * (of - std::min(likeness, of)) / of);
}

namespace alignment_detail {

// The middle [lo, lo + n) x [lo, lo + m) in one band of diagonals j - i in [dlo, dhi]:
// its cost, and per cell the step that reached it (0 kept or changed, 1 removed, 2 added).
template <class Cost>
int64_t band(int lo, int n, int m, int dlo, int dhi, Cost& cost, std::vector<uint8_t>& steps) {
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max() / 4;
    const int width = dhi - dlo + 1;
    std::vector<int64_t> prev(size_t(width), kNone), cur(size_t(width), kNone);
    steps.assign(size_t(n + 1) * size_t(width), 0);
    for (int i = 0; i <= n; ++i) {
        for (int d = dlo; d <= dhi; ++d) {
            const int j = i + d, at = d - dlo;
            int64_t best = kNone;
            uint8_t step = 0;
            if (j < 0 || j > m) {
                cur[size_t(at)] = kNone;
                continue;
            }
            if (i == 0 && j == 0) best = 0;
            if (i > 0 && j > 0 && prev[size_t(at)] < kNone) {
                const int c = cost(lo + i - 1, lo + j - 1);
                if (c == 0) best = prev[size_t(at)], step = 0;
                else if (c > 0) best = prev[size_t(at)] + c, step = 0;
            }
            if (i > 0 && at + 1 < width && prev[size_t(at) + 1] < kNone && prev[size_t(at) + 1] + kEditCost < best)
                best = prev[size_t(at) + 1] + kEditCost, step = 1;
            if (j > 0 && at > 0 && cur[size_t(at) - 1] < kNone && cur[size_t(at) - 1] + kEditCost < best)
                best = cur[size_t(at) - 1] + kEditCost, step = 2;
            cur[size_t(at)] = best;
            steps[size_t(i) * size_t(width) + size_t(at)] = step;
        }
        std::swap(prev, cur);
    }
    return prev[size_t(m - n - dlo)];
}

}  // namespace alignment_detail

template <class Cost>
Alignment AlignInOrder(int n, int m, Cost cost) {
    Alignment out{std::vector<int>(size_t(n), -1), std::vector<int>(size_t(m), -1)};
    int lo = 0;
    for (; lo < n && lo < m && cost(lo, lo) == 0; ++lo) out.pair(lo, lo);
    int endA = n, endB = m;
    for (; endA > lo && endB > lo && cost(endA - 1, endB - 1) == 0; --endA, --endB) out.pair(endA - 1, endB - 1);
    const int rows = endA - lo, cols = endB - lo;
    if (rows == 0 || cols == 0) return out;
    const int net = cols - rows;
    std::vector<uint8_t> steps;
    for (int reach = 8;; reach *= 2) {
        const int dlo = std::max(-rows, std::min(0, net) - reach), dhi = std::min(cols, std::max(0, net) + reach);
        const int width = dhi - dlo + 1;
        if (int64_t(rows + 1) * width > kMaxAlignmentCells) return out;
        const int64_t total = alignment_detail::band(lo, rows, cols, dlo, dhi, cost, steps);
        std::vector<std::pair<int, int>> pairs;
        int wander = 0;  // how far the path strays from the diagonals between the two ends
        for (int i = rows, j = cols; i > 0 || j > 0;) {
            wander = std::max({wander, j - i - std::max(0, net), std::min(0, net) - (j - i)});
            const uint8_t step = steps[size_t(i) * size_t(width) + size_t(j - i - dlo)];
            if (step == 0) pairs.emplace_back(lo + --i, lo + --j);
            else if (step == 1) --i;
            else --j;
        }
        // A path leaving the band removes and adds at least this many items;
        // one that keeps well inside it is taken as the cheapest.
        const int64_t outside = int64_t(kEditCost) * (std::abs(net) + 2 * reach + 2);
        const bool whole = dlo == -rows && dhi == cols;
        if (!whole && total > outside && wander > reach / 2) continue;
        for (const auto& [i, j] : pairs) out.pair(i, j);
        return out;
    }
}

// Regardless of order: items of equal content paired first (the k-th of a
// content with the k-th), then the rest of one group (a tag) in their order.
Alignment AlignAnyOrder(const std::vector<int>& contentA, const std::vector<int>& contentB,
                        const std::vector<int>& groupA, const std::vector<int>& groupB);

}  // namespace folium::catsave
