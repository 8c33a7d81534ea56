#include "cataloguing/catalog_save/row_pairing.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace folium::catsave {

namespace {

using Pairs = std::vector<std::pair<int, int>>;

QString pairKey(const marc::MarcRow& row) { return row.tag + QChar(u'\x1f') + row.code; }

// The rows left the same between read[r0, r1) and stored[s0, s1), in order, by
// the shortest edit (insertions and removals of rows); none when the shortest
// edit is longer than kMaxPairingEdits. Each step d keeps, for every diagonal
// k = x - y in [-d, d], the furthest row as read reached, so the way back is
// read from those.
std::optional<Pairs> unchangedBetween(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, int r0,
                                      int r1, int s0, int s1) {
    const int n = r1 - r0, m = s1 - s0;
    const auto same = [&](int x, int y) { return SameRow(read.row(r0 + x), stored.row(s0 + y)); };
    const int most = std::min(n + m, kMaxPairingEdits);
    std::vector<std::vector<int>> steps;  // steps[d][k + d]
    std::vector<int> v(2 * size_t(most) + 3, 0);
    const int mid = most + 1;
    int last = -1;
    for (int d = 0; d <= most && last < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[mid + k - 1] < v[mid + k + 1])) ? v[mid + k + 1] : v[mid + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            v[mid + k] = x;
            if (x >= n && y >= m) last = d;
        }
        steps.emplace_back(v.begin() + mid - d, v.begin() + mid + d + 1);
    }
    if (last < 0) return std::nullopt;
    Pairs back;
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
    return Pairs(back.rbegin(), back.rend());
}

}  // namespace

bool SamePair(const marc::MarcRow& a, const marc::MarcRow& b) { return a.tag == b.tag && a.code == b.code; }

bool SameRow(const marc::MarcRow& a, const marc::MarcRow& b) {
    return SamePair(a, b) && a.indicators == b.indicators && a.data == b.data;
}

RowPairing PairRows(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, bool moved) {
    const int n = read.rowCount(), m = stored.rowCount();
    RowPairing p{std::vector<int>(n, -1), std::vector<int>(m, -1)};
    const auto pair = [&](int i, int j) {
        p.storedOf[i] = j;
        p.readOf[j] = i;
    };

    int head = 0;
    while (head < n && head < m && SameRow(read.row(head), stored.row(head))) ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head && SameRow(read.row(n - 1 - tail), stored.row(m - 1 - tail))) ++tail;
    Pairs unchanged;
    for (int i = 0; i < head; ++i) unchanged.emplace_back(i, i);
    if (std::optional<Pairs> middle = unchangedBetween(read, stored, head, n - tail, head, m - tail))
        unchanged.insert(unchanged.end(), middle->begin(), middle->end());
    for (int t = tail; t > 0; --t) unchanged.emplace_back(n - t, m - t);
    unchanged.emplace_back(n, m);  // the end closes the last gap

    // Between two unchanged rows, each stored row takes the first row as read of
    // its tag and code after the last one taken.
    int lastRead = -1, lastStored = -1;
    for (const auto& [ui, uj] : unchanged) {
        if (ui - lastRead > 1 && uj - lastStored > 1) {
            QHash<QString, std::pair<std::vector<int>, size_t>> readRows;  // rows of a pair, and the next one free
            for (int i = lastRead + 1; i < ui; ++i) readRows[pairKey(read.row(i))].first.push_back(i);
            int from = lastRead + 1;
            for (int j = lastStored + 1; j < uj; ++j) {
                auto found = readRows.find(pairKey(stored.row(j)));
                if (found == readRows.end()) continue;
                auto& [rows, next] = *found;
                while (next < rows.size() && rows[next] < from) ++next;
                if (next == rows.size()) continue;
                pair(rows[next], j);
                from = rows[next] + 1;
                ++next;
            }
        }
        if (ui < n) pair(ui, uj);
        lastRead = ui;
        lastStored = uj;
    }

    if (moved) {
        QHash<QString, std::pair<std::vector<int>, size_t>> left;
        for (int i = 0; i < n; ++i)
            if (p.storedOf[i] < 0) left[pairKey(read.row(i))].first.push_back(i);
        for (int j = 0; j < m; ++j) {
            if (p.readOf[j] >= 0) continue;
            auto found = left.find(pairKey(stored.row(j)));
            if (found == left.end()) continue;
            auto& [rows, next] = *found;
            if (next < rows.size()) pair(rows[next++], j);
        }
    }
    return p;
}

}  // namespace folium::catsave
