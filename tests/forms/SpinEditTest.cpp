// The spin edit's rules: every text change is reported, typing is not
// limited until the focus leaves, a non-number reads as the minimum.

#include "TCSpinEdit.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velarion {
namespace {

// Drives a spin edit bounded to 10..1000 and starting at 100, by keystrokes, focus moves and
// direct calls. Its change handler appends the text of the moment to a shared list, which the
// tests compare with the exact sequence they expect. Tests that first prepare the text empty that
// list afterwards, so only the step under test is counted.
class SpinEditTest : public ::testing::Test {
protected:
    SpinEditTest() {
        window_.resize(200, 60);
        spin_ = new TCSpinEdit(&window_);
        other_ = new QLineEdit(&window_);
        other_->move(0, 30);
        spin_->setMinValue(10);
        spin_->setMaxValue(1000);
        spin_->setValue(100);
        // Attached after the starting values are set, so the setup leaves no entries in the list.
        spin_->OnChange = [this](TCSpinEdit* sender) {
            EXPECT_EQ(sender, spin_);
            changes_.push_back(spin_->text());
        };
        window_.show();
    }

    QLineEdit* Edit() { return spin_->findChild<QLineEdit*>(); }

    // Owns both child widgets as their Qt parent, so the raw pointers are never deleted here.
    QWidget window_;
    TCSpinEdit* spin_;
    QLineEdit* other_;
    std::vector<QString> changes_;
};

TEST_F(SpinEditTest, TypedDigitsReachOnChangeUnlimited) {
    Edit()->clear();
    changes_.clear();
    QTest::keyClicks(Edit(), QStringLiteral("3000"));
    // 3 is below the minimum and 3000 above the maximum, yet both stand while typing.
    EXPECT_EQ(changes_, (std::vector<QString>{"3", "30", "300", "3000"}));
    EXPECT_EQ(spin_->Value(), 3000);
    QTest::keyClicks(Edit(), QStringLiteral("x"));
    EXPECT_EQ(spin_->text(), QStringLiteral("3000"));
}

TEST_F(SpinEditTest, FocusLossLimitsTheText) {
    struct Case {
        const char* typed;
        const char* after;
    };
    const Case cases[] = {{"5000", "1000"}, {"3", "10"}, {"", "10"}, {"-", "10"}, {"500", "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        spin_->setFocus();
        // Qt delivers focus events only in an active window; without this wait the limiting might
        // not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        Edit()->setText(QString::fromLatin1(c.typed));
        other_->setFocus();
        EXPECT_EQ(spin_->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(changes_.back(), QString::fromLatin1(c.after));
    }
}

TEST_F(SpinEditTest, NonNumberReadsAsTheMinimumAndIsRewritten) {
    Edit()->clear();
    changes_.clear();
    // Reading the value is what rewrites the empty text, so this must precede the text check.
    EXPECT_EQ(spin_->Value(), 10);
    EXPECT_EQ(spin_->text(), QStringLiteral("10"));
    EXPECT_EQ(changes_, std::vector<QString>{"10"});
}

TEST_F(SpinEditTest, SetValueLimitsAndReportsOnlyAChangedText) {
    changes_.clear();
    spin_->setValue(100); // same text
    EXPECT_TRUE(changes_.empty());
    spin_->setValue(2000);
    // 2000 has already become 1000, and 1010 is limited to 1000 too, so this call adds no entry.
    spin_->setValue(1010);
    spin_->setValue(-5);
    EXPECT_EQ(changes_, (std::vector<QString>{"1000", "10"}));
}

TEST_F(SpinEditTest, ArrowsStepByOneWithinTheBounds) {
    changes_.clear();
    spin_->stepUp();
    spin_->stepDown();
    spin_->stepDown();
    EXPECT_EQ(changes_, (std::vector<QString>{"101", "100", "99"}));
    spin_->setValue(1000);
    QTest::keyClick(spin_, Qt::Key_Up);
    EXPECT_EQ(spin_->Value(), 1000);
    QTest::keyClick(spin_, Qt::Key_Down);
    EXPECT_EQ(spin_->Value(), 999);
    // A typed value beyond the bounds steps back inside them.
    Edit()->setText(QStringLiteral("5000"));
    // The step counts from the typed number: 4999 is limited to 1000, whereas limiting first would
    // give 999.
    spin_->stepDown();
    EXPECT_EQ(spin_->Value(), 1000);
}

} // namespace
} // namespace velarion
