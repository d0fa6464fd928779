#include "ToneLevels.h"

#include <QProcess>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace velarion::test {

std::vector<float> recordSink(int milliseconds) {
    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("--device=velarion.monitor"), QStringLiteral("--raw"),
                 QStringLiteral("--format=s16le"),
                 QStringLiteral("--rate=%1").arg(static_cast<int>(kRecordRate)),
                 QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!parec.waitForStarted(5000))
        return {};
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    parec.terminate();
    parec.waitForFinished(5000);
    const QByteArray raw = parec.readAllStandardOutput();
    std::vector<float> samples(static_cast<std::size_t>(raw.size()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t value;
        std::memcpy(&value, raw.constData() + 2 * i, 2);
        samples[i] = static_cast<float>(value) / 32768.0f;
    }
    return samples;
}

// The correlation with a sine and a cosine of the frequency: twice the
// magnitude over the count is the amplitude of a tone at that frequency.
double toneAmplitude(const std::vector<float>& samples, double frequency) {
    if (samples.empty())
        return 0;
    const double step = 2 * std::numbers::pi * frequency / kRecordRate;
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(step * static_cast<double>(i));
        im += samples[i] * std::sin(step * static_cast<double>(i));
    }
    return 2 * std::hypot(re, im) / static_cast<double>(samples.size());
}

} // namespace velarion::test
