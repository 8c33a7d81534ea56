#include "cataloguing/catalog_save/unchanged_rows.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace folium::catsave {

namespace {

// The rows left the same between a[r0, r1) and b[s0, s1), in order, by the
// shortest edit (insertions and removals of rows); none when the shortest edit
// is longer than kMaxPairingEdits. Each step d keeps, for every diagonal
// k = x - y in [-d, d], the furthest row of `a` reached, so the way back is
// read from those.
std::optional<RowPairs> shortestEdit(const std::vector<int>& a, const std::vector<int>& b, int r0, int r1, int s0,
                                     int s1) {
    const int n = r1 - r0, m = s1 - s0;
    const int most = std::min(n + m, kMaxPairingEdits);
    std::vector<std::vector<int>> steps;  // steps[d][k + d]
    std::vector<int> v(2 * size_t(most) + 3, 0);
    const int mid = most + 1;
    int last = -1;
    for (int d = 0; d <= most && last < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[mid + k - 1] < v[mid + k + 1])) ? v[mid + k + 1] : v[mid + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[r0 + x] == b[s0 + y]) ++x, ++y;
            v[mid + k] = x;
            if (x >= n && y >= m) last = d;
        }
        steps.emplace_back(v.begin() + mid - d, v.begin() + mid + d + 1);
    }
    if (last < 0) return std::nullopt;
    RowPairs back;
    int x = n, y = m;
    for (int d = last; d > 0; --d) {
        const std::vector<int>& before = steps[d - 1];  // diagonals [-(d-1), d-1]
        const int k = x - y;
        const bool down = k == -d || (k != d && before[k - 1 + d - 1] < before[k + 1 + d - 1]);
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = before[prevK + d - 1];
        const int startX = down ? prevX : prevX + 1;  // where this step's run of same rows began
        while (x > startX) {
            --x, --y;
            back.emplace_back(r0 + x, s0 + y);
        }
        x = prevX;
        y = prevX - prevK;
    }
    while (x > 0 && y > 0) {
        --x, --y;
        back.emplace_back(r0 + x, s0 + y);
    }
    return RowPairs(back.rbegin(), back.rend());
}

// The longest run of pairs increasing on both sides, of pairs given in the
// order of `a` (patience sorting: each pile's top, and where each pair came from).
RowPairs longestIncreasing(const RowPairs& pairs) {
    std::vector<int> tops, from(pairs.size(), -1);  // tops: per pile, the index of its last pair
    for (int p = 0; p < int(pairs.size()); ++p) {
        const auto pile = std::lower_bound(tops.begin(), tops.end(), pairs[p].second,
                                           [&](int top, int s) { return pairs[top].second < s; });
        if (pile != tops.begin()) from[p] = *(pile - 1);
        if (pile == tops.end()) tops.push_back(p);
        else *pile = p;
    }
    RowPairs run;
    for (int p = tops.empty() ? -1 : tops.back(); p >= 0; p = from[p]) run.push_back(pairs[p]);
    return RowPairs(run.rbegin(), run.rend());
}

// Anchors between a[r0, r1) and b[s0, s1): the rows whose content is there
// once on each side, the longest run in the order of both; where there is
// none, the rows of the rarest content found on both sides, the first of
// each side with the first of the other.
RowPairs anchorsBetween(const std::vector<int>& a, const std::vector<int>& b, int r0, int r1, int s0, int s1) {
    struct Seen {
        int inA = 0, inB = 0, firstA = -1, firstB = -1;
    };
    std::unordered_map<int, Seen> seen;
    seen.reserve(size_t(r1 - r0 + s1 - s0));
    for (int i = r0; i < r1; ++i) {
        Seen& s = seen[a[i]];
        if (s.inA++ == 0) s.firstA = i;
    }
    for (int j = s0; j < s1; ++j) {
        auto found = seen.find(b[j]);
        if (found == seen.end()) continue;
        if (found->second.inB++ == 0) found->second.firstB = j;
    }
    RowPairs once;
    int rarest = -1, rarestCount = 0;
    for (int i = r0; i < r1; ++i) {
        const Seen& s = seen[a[i]];
        if (s.inB == 0 || s.firstA != i) continue;
        if (s.inA == 1 && s.inB == 1) once.emplace_back(i, s.firstB);
        const int count = std::max(s.inA, s.inB);
        if (rarest < 0 || count < rarestCount) rarest = a[i], rarestCount = count;
    }
    if (!once.empty()) return longestIncreasing(once);
    RowPairs runs;
    if (rarest < 0) return runs;
    for (int i = r0, j = s0;; ++i, ++j) {
        while (i < r1 && a[i] != rarest) ++i;
        while (j < s1 && b[j] != rarest) ++j;
        if (i == r1 || j == s1) break;
        runs.emplace_back(i, j);
    }
    return runs;
}

void unchangedBetween(const std::vector<int>& a, const std::vector<int>& b, int r0, int r1, int s0, int s1,
                      RowPairs& out) {
    while (r0 < r1 && s0 < s1 && a[r0] == b[s0]) out.emplace_back(r0++, s0++);
    int tail = 0;
    while (tail < r1 - r0 && tail < s1 - s0 && a[r1 - 1 - tail] == b[s1 - 1 - tail]) ++tail;
    r1 -= tail, s1 -= tail;
    if (r0 < r1 && s0 < s1) {
        if (std::optional<RowPairs> middle = shortestEdit(a, b, r0, r1, s0, s1)) {
            out.insert(out.end(), middle->begin(), middle->end());
        } else {
            int i = r0, j = s0;
            for (const auto& [ai, aj] : anchorsBetween(a, b, r0, r1, s0, s1)) {
                unchangedBetween(a, b, i, ai, j, aj, out);
                out.emplace_back(ai, aj);
                i = ai + 1, j = aj + 1;
            }
            if (i > r0) unchangedBetween(a, b, i, r1, j, s1, out);
        }
    }
    for (int t = tail; t > 0; --t) out.emplace_back(r1 + tail - t, s1 + tail - t);
}

}  // namespace

std::vector<int> RowContents(const marc::MarcFieldTable& table, RowWords& words) {
    std::vector<int> out;
    out.reserve(size_t(table.rowCount()));
    for (const marc::MarcRow& row : table.rows()) {
        // Open addressing over the content's hash; rows of another content
        // with the same hash take the next slot.
        for (size_t h = qHashMulti(0, row.tag, row.code, row.indicators, row.data);; ++h) {
            auto [slot, fresh] = words.ids.try_emplace(h, int(words.rows.size()));
            if (fresh) words.rows.push_back(&row);
            const marc::MarcRow& seen = *words.rows[size_t(slot->second)];
            if (fresh || (seen.tag == row.tag && seen.code == row.code && seen.indicators == row.indicators &&
                          seen.data == row.data)) {
                out.push_back(slot->second);
                break;
            }
        }
    }
    return out;
}

RowPairs UnchangedRows(const std::vector<int>& a, const std::vector<int>& b) {
    RowPairs out;
    unchangedBetween(a, b, 0, int(a.size()), 0, int(b.size()), out);
    return out;
}

}  // namespace folium::catsave
