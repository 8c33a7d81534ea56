#pragma once
// Counts from YAZ on their way to callers (internal to the component).

#include <QtGlobal>

#include <cstddef>
#include <limits>

namespace folium::zoom::detail {

// A count as a 32-bit integer. A server may report more hits than that holds;
// such a count is given as the largest 32-bit value instead of wrapping round.
inline qint32 toInt32(std::size_t count) {
    constexpr auto kMax = std::size_t(std::numeric_limits<qint32>::max());
    return qint32(count > kMax ? kMax : count);
}

}  // namespace folium::zoom::detail
