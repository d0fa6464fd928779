#include "EngineEntry.h"

#include "MpvEngine.h"

extern "C" __attribute__((visibility("default"))) velarion::MediaEngine* velarion_make_engine() {
    return new velarion::MpvEngine();
}
