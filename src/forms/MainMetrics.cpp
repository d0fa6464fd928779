// The pairs' measurements as the form shows them: the items that start and
// cancel them, their progress and outcome in the status bar, the graph under
// the seek bar and the export of what they found.

#include "ErrorBox.h"
#include "MainUnit.h"
#include "MetricsSummary.h"

#include <QStatusBar>

namespace velarion {

namespace {

// Pairs count from 1: pair 1 names windows 1-2 and pair 2 names windows 3-4.
QString PairName(int pair) {
    return QStringLiteral("ウインドウ%1-%2").arg(2 * pair - 1).arg(2 * pair);
}

QString Psnr(double psnr) {
    return QString::fromStdString(shownPsnr(psnr));
}

// Cancelled is tested before the empty list, so a measurement cancelled before its first frame
// isn't reported as failed. Past the second test there is at least one frame to summarize.
QString Outcome(const PairMeasurement& m) {
    const QString problem = QString::fromStdString(m.problem);
    if (m.end == MeasureEnd::Cancelled)
        return QStringLiteral("計測を中止しました");
    if (m.end == MeasureEnd::Failed || m.frames.empty())
        return QStringLiteral("計測できません: %1").arg(problem);
    const MetricsSummary s = summarize(m.frames);
    QString text = QStringLiteral("PSNR 平均 %1 dB 最小 %2 dB (フレーム %3), SSIM 平均 %4 最小 %5")
                       .arg(Psnr(s.meanPsnr), Psnr(s.minPsnr))
                       .arg(s.minPsnrFrame)
                       .arg(s.meanSsim, 0, 'f', kSsimDecimals)
                       .arg(s.minSsim, 0, 'f', kSsimDecimals);
    if (m.scaled)
        text += QStringLiteral(" 右側を拡大縮小して比較");
    // A measurement cut short still has usable frames: its figures are shown, with the reason
    // added behind them.
    if (m.end == MeasureEnd::CutShort)
        text += QStringLiteral(" (途中まで: %1)").arg(problem);
    return text;
}

} // namespace

// Only a refusal is shown here; progress and outcome arrive through SessionMeasureProgress() and
// SessionMeasured().
void TfrmMain::mnuOptionMeasureClick(int pair) {
    const std::string error = RunCommand(CommandId::MeasureOrCancel, pair);
    if (!error.empty())
        sbStatusBar->showMessage(QString::fromStdString(error));
}

void TfrmMain::SessionMeasureProgress(int pair, qint64 measured, qint64 expected) {
    QString text = PairName(pair) + QStringLiteral(": 計測中 %1").arg(measured);
    // Without a positive expected count only the frames done are shown: "120" instead of
    // "120/300".
    if (expected > 0)
        text += QStringLiteral("/%1").arg(expected);
    sbStatusBar->showMessage(text);
}

// Whoever asked (a menu, the key, the control socket), the status bar says
// what came of it and the graph shows it.
void TfrmMain::SessionMeasured(int pair) {
    // The pointer is not tested, so this may be called only when the session holds a measurement
    // for the pair.
    const PairMeasurement& done = *session_.measurement(pair);
    sbStatusBar->showMessage(PairName(pair) + QStringLiteral(": ") + Outcome(done));
    // Taken before setFrames(), which can change whether the graph has anything to show. The
    // layout runs again only if the graph appears or disappears, since its height is part of the
    // layout.
    const bool shown = MetricsGraphShown();
    pnlMetricsGraph->setFrames(pair, done.frames);
    if (MetricsGraphShown() != shown)
        WindowRedraw();
}

// Brings the items of both pairs in line with the session. p counts from 0 for arrays and windows,
// pair from 1 for the session and captions: p = 1 is pair 2, made of windows 2 and 3.
void TfrmMain::MetricsRedraw() {
    const bool four = Players[2] != nullptr;
    for (int p = 0; p < 2; ++p) {
        const int pair = p + 1;
        const QString name = PairName(pair);
        // The same item starts and cancels, so its caption follows the running state; the digit
        // after & is its access key.
        MeasureItems[p]->setText(session_.measuring(pair)
                                     ? QStringLiteral("%1 の計測を中止(&%2)").arg(name).arg(pair)
                                     : QStringLiteral("%1 を計測(&%2)").arg(name).arg(pair));
        MeasureItems[p]->setEnabled(session_.isOpen(2 * p) && session_.isOpen(2 * p + 1));
        const PairMeasurement* done = session_.measurement(pair);
        MetricsExportItems[p]->setEnabled(done != nullptr && !done->frames.empty());
        MeasureItems[p]->setVisible(pair == 1 || four);
        MetricsExportItems[p]->setVisible(pair == 1 || four);
    }
}

void TfrmMain::mnuOptionMetricsExportClick(int pair) {
    const std::string path = MetricsSaveDialog(this);
    // An empty path ends the export without a message.
    if (path.empty())
        return;
    ControlArguments arguments;
    arguments.Set("path", path);
    const std::string error = RunCommand(CommandId::Metrics, pair, arguments);
    if (!error.empty()) {
        ShowErrorBox(this, QStringLiteral("計測結果を保存できません: %1")
                               .arg(QString::fromStdString(error))
                               .toUtf8()
                               .constData());
        return;
    }
    // The path is decoded as local 8-bit text, unlike the error text above, which fromStdString()
    // reads as UTF-8.
    sbStatusBar->showMessage(
        QStringLiteral("計測結果を %1 に保存しました").arg(QString::fromLocal8Bit(path.c_str())));
}

// The graph sits under the seek bar, so it is shown only in the modes listed here, with its item
// checked and with frames to draw. WindowedLayoutInput() reserves its height by the same test that
// WindowRedraw() uses for its visibility, which keeps the two in step.
bool TfrmMain::MetricsGraphShown() const {
    const bool seekBar =
        ScreenMode == kScreenWindowed || ScreenMode == kScreenSingle || ScreenMode == kScreenTile;
    return seekBar && mnuOptionMetricsGraph->isChecked() && pnlMetricsGraph->hasFrames();
}

void TfrmMain::mnuOptionMetricsGraphClick(QObject*) {
    mnuOptionMetricsGraph->setChecked(!mnuOptionMetricsGraph->isChecked());
    // Showing or hiding the graph changes the room above the windows, so the whole layout runs
    // again.
    WindowRedraw();
}

// Also the graph's own context menu.
void TfrmMain::mnuOptionMetricsSsimClick(QObject*) {
    mnuOptionMetricsSsim->setChecked(!mnuOptionMetricsSsim->isChecked());
    // No layout pass here: the SSIM choice has no part in MetricsGraphShown() or the graph's
    // height.
    pnlMetricsGraph->setSsimShown(mnuOptionMetricsSsim->isChecked());
}

} // namespace velarion
