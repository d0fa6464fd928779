#pragma once
// A long list load: the program goes on running while it reads, and after a
// second a dialog shows how far it has come and can cancel it.

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;

namespace velarion {

// The dialog: caption, a count of the entries read, a bar and a cancel
// button. The close box and Escape cancel as the button does.
class TfrmListLoad final : public QDialog {
public:
    explicit TfrmListLoad(QWidget* owner);
    void Show(double fraction, int32_t entries);
    bool Cancelled() const { return cancelled_; }

    QLabel* lblEntries = nullptr;
    QProgressBar* pbProgress = nullptr;

protected:
    void reject() override;

private:
    bool cancelled_ = false;
};

class ListLoadProgress {
public:
    // Test hook: how long a load runs before its dialog shows (1000 ms).
    static void SetShowAfterMs(int ms);

    explicit ListLoadProgress(QWidget* owner);
    ~ListLoadProgress();
    ListLoadProgress(const ListLoadProgress&) = delete;
    ListLoadProgress& operator=(const ListLoadProgress&) = delete;

    // One step of a load; false when the user cancelled it.
    bool Step(double fraction, int32_t entries);
    void End();

private:
    QWidget* owner_;
    QElapsedTimer clock_; // valid while a load runs
    std::unique_ptr<TfrmListLoad> dialog_;
};

} // namespace velarion
