#pragma once
// Measures a pair of files frame by frame with FFmpeg's psnr and ssim
// filters, on decoders of its own. The work is in the engine module; this
// side has no FFmpeg in it.

#include "ModuleEngine.h"
#include "PairMeasurement.h"

#include <atomic>
#include <memory>
#include <string>

namespace velarion {

class PairMeter {
public:
    virtual ~PairMeter() = default;
    // Blocks until the overlap is measured: call it off the main thread.
    // Setting cancelled ends it within a frame or so; progress comes on the
    // calling thread, once a frame.
    virtual PairMeasurement measure(const PairRequest& request, const std::atomic<bool>& cancelled,
                                    const MeasureProgress& progress) = 0;
};

// The module's meter; null when the module cannot be loaded. Loading binds
// the module's libraries: off the main thread the first time.
std::unique_ptr<PairMeter> makePairMeter(const std::string& modulePath = ProgramEngineModule());

} // namespace velarion
