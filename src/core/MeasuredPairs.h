#pragma once
// The measurements made during the run, one per pair of files and offset:
// the same pair lined up the same way is not measured twice.

#include "PairMeasurement.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace velarion {

class MeasuredPairs {
public:
    // Only complete measurements are kept; a newer one replaces the old.
    void keep(const PairRequest& request, PairMeasurement measurement);
    // Null when this pair at this offset has not been measured whole.
    const PairMeasurement* find(const PairRequest& request) const;

private:
    // The offset, not the first frames: the windows may stand elsewhere on
    // the same alignment.
    using Key = std::tuple<std::string, std::string, std::int64_t>;
    static Key keyOf(const PairRequest& request);

    std::map<Key, PairMeasurement> kept_;
};

} // namespace velarion
