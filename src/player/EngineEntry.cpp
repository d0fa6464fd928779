/*
 * Builds the concrete engine and pair meter behind unmangled, exported C names, so that a lookup
 * by name finds them.
 */
#include "EngineEntry.h"

#include "LavfiPairMeter.h"
#include "MpvEngine.h"

extern "C" __attribute__((visibility("default"))) velarion::MediaEngine*
velarion_make_engine(const velarion::PlayerSettings* settings) {
    return new velarion::MpvEngine(*settings);
}

extern "C" __attribute__((visibility("default"))) velarion::PairMeter* velarion_make_pair_meter() {
    return new velarion::LavfiPairMeter;
}
