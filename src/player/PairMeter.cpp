/*
 * Looks up the meter's factory in the engine module by its symbol; without one the result is null.
 */
#include "PairMeter.h"

#include "EngineEntry.h"
#include "EngineModule.h"

namespace velarion {

std::unique_ptr<PairMeter> makePairMeter(const std::string& modulePath) {
    const auto make =
        reinterpret_cast<MakePairMeter>(engineModuleSymbol(modulePath, kMakePairMeterSymbol));
    return std::unique_ptr<PairMeter>(make ? make() : nullptr);
}

} // namespace velarion
