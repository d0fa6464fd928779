/*
 * Ranks frames by PSNR, then takes them greedily, skipping those too near one already taken.
 */
#include "WorstFrames.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace velarion {

std::vector<std::size_t> worstFrames(const std::vector<FrameMetrics>& frames, std::int64_t apart) {
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double x = frames[a].psnrAvg;
        const double y = frames[b].psnrAvg;
        // A NaN sorts after the numbers and equal to another NaN; a plain x < y would break the
        // ordering the sort requires.
        return !std::isnan(x) && (std::isnan(y) || x < y);
    });
    std::vector<std::size_t> worst;
    std::set<std::int64_t> listed;
    for (const std::size_t index : order) {
        const std::int64_t frame = frames[index].leftFrame;
        const auto after = listed.lower_bound(frame);
        // listed is sorted, so checking the nearest neighbour on each side covers all of them.
        if (after != listed.end() && *after - frame < apart)
            continue;
        if (after != listed.begin() && frame - *std::prev(after) < apart)
            continue;
        listed.insert(frame);
        worst.push_back(index);
    }
    return worst;
}

} // namespace velarion
