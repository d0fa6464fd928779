/*
 * Remembers complete measurements in a map and finds them again by files and offset.
 */
#include "MeasuredPairs.h"

#include <utility>

namespace velarion {

MeasuredPairs::Key MeasuredPairs::keyOf(const PairRequest& request) {
    // First frames 100 and 130 give offset 30, as do 0 and 30, so both share one entry.
    return {request.left, request.right, request.rightFirst - request.leftFirst};
}

void MeasuredPairs::keep(const PairRequest& request, PairMeasurement measurement) {
    if (measurement.end == MeasureEnd::Complete)
        kept_.insert_or_assign(keyOf(request), std::move(measurement));
}

const PairMeasurement* MeasuredPairs::find(const PairRequest& request) const {
    const auto found = kept_.find(keyOf(request));
    return found == kept_.end() ? nullptr : &found->second;
}

} // namespace velarion
