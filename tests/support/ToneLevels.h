#pragma once
// What the test sound server plays (tools/sound-server.sh): records the
// monitor of its null sink and measures the test clips' tones in it.

#include <vector>

namespace velarion::test {

inline constexpr double kRecordRate = 48000;

// Mono samples (full scale 1.0) of the sink's monitor over the next
// milliseconds; empty when the server cannot be recorded.
std::vector<float> recordSink(int milliseconds);

// Amplitude (full scale 1.0) of a sine of that frequency in the samples.
double toneAmplitude(const std::vector<float>& samples, double frequency);

} // namespace velarion::test
