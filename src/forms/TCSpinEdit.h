#pragma once
// A spin edit with the rules the forms rely on: every text change raises
// OnChange (typing, arrows, code); reading a text that is not a number writes
// the minimum into it; the value is limited when set and on focus loss, but
// not while the user types.

#include <QAbstractSpinBox>

#include <functional>

namespace velarion {

class TCSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TCSpinEdit(QWidget* parent = nullptr);

    void setMinValue(int v);
    void setMaxValue(int v);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }

    // The whole number in the text, not limited; a non-number text becomes
    // the minimum (and raises OnChange).
    int Value();
    // Limits v to the bounds and writes it; OnChange only when the text changes.
    void setValue(int v);

    int Tag = 0;
    std::function<void(TCSpinEdit* sender)> OnChange;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    int min_ = 0;
    int max_ = 100;
};

} // namespace velarion
