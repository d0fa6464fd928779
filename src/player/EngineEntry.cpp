#include "EngineEntry.h"

#include "MpvEngine.h"

extern "C" __attribute__((visibility("default"))) velarion::MediaEngine*
velarion_make_engine(const velarion::PlayerSettings* settings) {
    return new velarion::MpvEngine(*settings);
}
