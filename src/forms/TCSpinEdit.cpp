/*
 * A spin box whose only store of the value is the text of its line edit. Reading parses that text
 * and setting rewrites it, so typing, arrows and code all raise OnChange through the one
 * textChanged connection. The bounds come in when a value is set, while validate checks only the
 * characters.
 */
#include "TCSpinEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace velarion {

namespace {

// Ten digits and a sign hold every 32-bit number.
constexpr int kMaxTextLength = 11;

std::optional<int> NumberIn(const QString& text) {
    bool ok = false;
    // Parsed as 64 bits, so that a number too large for an int is limited, not refused:
    // 99999999999 reads as 2147483647.
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<qlonglong>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

} // namespace

TCSpinEdit::TCSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (OnChange) {
            OnChange(this);
        }
    });
}

void TCSpinEdit::setMinValue(int v) {
    min_ = v;
}

void TCSpinEdit::setMaxValue(int v) {
    max_ = v;
}

int TCSpinEdit::Value() {
    if (const std::optional<int> v = NumberIn(text())) {
        return *v;
    }
    lineEdit()->setText(QString::number(min_));
    return min_;
}

void TCSpinEdit::setValue(int v) {
    // std::clamp needs ordered bounds; when the minimum is above the maximum, the minimum wins.
    const QString limited = QString::number(std::clamp(v, min_, std::max(min_, max_)));
    // Rewriting an equal text would still move the cursor and drop the selection.
    if (lineEdit()->text() != limited) {
        lineEdit()->setText(limited);
    }
}

void TCSpinEdit::focusOutEvent(QFocusEvent* event) {
    // Value first replaces a text that is no number, then setValue applies the bounds.
    setValue(Value());
    QAbstractSpinBox::focusOutEvent(event);
}

void TCSpinEdit::stepBy(int steps) {
    // Added in 64 bits, as a step up from the largest int would overflow.
    const int64_t next = int64_t{Value()} + steps;
    setValue(static_cast<int>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max())));
}

QAbstractSpinBox::StepEnabled TCSpinEdit::stepEnabled() const {
    const std::optional<int> v = NumberIn(text());
    StepEnabled enabled = StepNone;
    // A text that is no number leaves both arrows on. With 150 typed and a maximum of 100, only
    // the down arrow works, and one step lands on 100.
    if (!v || *v < max_) {
        enabled |= StepUpEnabled;
    }
    if (!v || *v > min_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

QValidator::State TCSpinEdit::validate(QString& input, int&) const {
    // Digits with an optional leading minus; an empty or lone "-" text is
    // allowed while typing and reads as the minimum.
    if (input.size() > kMaxTextLength) {
        return QValidator::Invalid;
    }
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        // isDigit also accepts the digits of other scripts, hence the limit to ASCII.
        if (!(c.isDigit() && c.unicode() < 128) && !(c == QLatin1Char('-') && i == 0)) {
            return QValidator::Invalid;
        }
    }
    return QValidator::Acceptable;
}

} // namespace velarion
