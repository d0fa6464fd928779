#pragma once
// The entry points of the engine module (velarion-engine.so): each makes an
// object that the caller owns. The program finds them by name with dlsym.

namespace velarion {
class MediaEngine;
class PairMeter;
struct PlayerSettings;
} // namespace velarion

extern "C" velarion::MediaEngine* velarion_make_engine(const velarion::PlayerSettings* settings);
extern "C" velarion::PairMeter* velarion_make_pair_meter();

namespace velarion {
using MakeEngine = decltype(&velarion_make_engine);
inline constexpr char kMakeEngineSymbol[] = "velarion_make_engine";
using MakePairMeter = decltype(&velarion_make_pair_meter);
inline constexpr char kMakePairMeterSymbol[] = "velarion_make_pair_meter";
} // namespace velarion
