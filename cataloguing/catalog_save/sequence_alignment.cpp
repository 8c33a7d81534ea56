/*
 * Pairs two sequences regardless of order, in two passes that fill one Alignment: first by equal
 * content, then the leftovers by group. Each pass matches the k-th unpaired A item of a key with
 * the k-th unpaired B item of that key.
 */
#include "cataloguing/catalog_save/sequence_alignment.h"

#include <deque>
#include <unordered_map>

namespace folium::catsave {

Alignment AlignAnyOrder(const std::vector<int>& contentA, const std::vector<int>& contentB,
                        const std::vector<int>& groupA, const std::vector<int>& groupB) {
    const size_t n = contentA.size(), m = contentB.size();
    Alignment out{std::vector<int>(n, -1), std::vector<int>(m, -1)};
    const auto pairBy = [&](const std::vector<int>& keysA, const std::vector<int>& keysB) {
        std::unordered_map<int, std::deque<int>> waiting;
        for (size_t j = 0; j < m; ++j)
            if (out.earlierOf[j] < 0) waiting[keysB[j]].push_back(int(j));
        for (size_t i = 0; i < n; ++i) {
            if (out.laterOf[i] >= 0) continue;
            const auto it = waiting.find(keysA[i]);
            if (it == waiting.end() || it->second.empty()) continue;
            out.pair(int(i), it->second.front());
            it->second.pop_front();
        }
    };
    pairBy(contentA, contentB);
    pairBy(groupA, groupB);
    return out;
}

}  // namespace folium::catsave
