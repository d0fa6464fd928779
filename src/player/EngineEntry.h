#pragma once
// The one entry point of the engine module (velarion-engine.so): it makes an
// engine that the caller owns. The program finds it by name with dlsym.

namespace velarion {
class MediaEngine;
struct PlayerSettings;
} // namespace velarion

extern "C" velarion::MediaEngine* velarion_make_engine(const velarion::PlayerSettings* settings);

namespace velarion {
using MakeEngine = decltype(&velarion_make_engine);
inline constexpr char kMakeEngineSymbol[] = "velarion_make_engine";
} // namespace velarion
