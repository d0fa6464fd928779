// The delay-frames dialog: every change of a field reaches DelayFrames at
// once, with the spin edit's own rules for what is stored.

#include "FramesUnit.h"
#include "ModalDriver.h"
#include "TCSpinEdit.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velarion {
namespace {

// Runs the delay-frames dialog against a real Session and MainWindowState and checks what ends up
// in state.DelayFrames. A test sets the delays first and then calls Show(), because the dialog
// takes its field texts from them when it opens. Simulated keys then change a field, and the test
// reads the state back while the dialog is open, after a field is left, or after closing. The last
// test instead goes through RunFramesDialog, which blocks until a ModalDriver step closes the
// dialog.
class FramesDialog : public ::testing::Test {
protected:
    // Can be called again inside a loop: the new dialog is built from the current state, then the
    // assignment destroys the old one. The wait matters because focus changes only take effect in
    // an active window. It uses EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    TfrmFrames& Show() {
        dialog = std::make_unique<TfrmFrames>(session);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // Selecting everything makes the first key replace the old text; otherwise the digits would be
    // added to what the field already shows.
    static void Type(TCSpinEdit* field, const char* keys) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(keys));
    }
    // The order of these members matters: session is built from state, and dialog from session, so
    // destruction runs dialog, session, state.
    MainWindowState state;
    Session session{state};
    std::unique_ptr<TfrmFrames> dialog;
};

TEST_F(FramesDialog, FormHasItsLabelsFieldsAndButtonInPlace) {
    TfrmFrames& d = Show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("遅延フレーム数設定"));
    EXPECT_EQ(d.size(), QSize(200, 178));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    const QString family = QFontInfo(d.font()).family();
    // QFontInfo reports the font really in use, not the one requested, so the substitute family is
    // accepted too.
    EXPECT_TRUE(family == QStringLiteral("ＭＳ Ｐゴシック") ||
                family == QStringLiteral("IPAPGothic"));

    struct Row {
        QLabel* label;
        const char* caption;
        int labelWidth;
        TCSpinEdit* field;
    };
    const Row rows[] = {{d.lblDelay0, "左上/左側", 54, d.cseDelay0},
                        {d.lblDelay1, "右上/右側", 54, d.cseDelay1},
                        {d.lblDelay2, "左下", 24, d.cseDelay2},
                        {d.lblDelay3, "右下", 24, d.cseDelay3}};
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(r.label->text(), QString::fromUtf8(r.caption));
        // Rows are 32 pixels apart: the last label, i = 3, sits at y = 116 and its field at y =
        // 112.
        EXPECT_EQ(r.label->pos(), QPoint(24, 20 + 32 * i));
        // The label may be wider than the given width to suit the font in use, but it must hold
        // its whole caption and end before the field.
        EXPECT_GE(r.label->width(), r.labelWidth);
        EXPECT_GE(r.label->width(), r.label->sizeHint().width());
        EXPECT_LT(r.label->geometry().right(), r.field->x());
        EXPECT_EQ(r.field->geometry(), QRect(104, 16 + 32 * i, 73, 21));
        EXPECT_EQ(r.field->MinValue(), 0);
        EXPECT_EQ(r.field->MaxValue(), 1000);
        // Tag, the place in DelayEdits and the index into DelayFrames must agree, or a field would
        // change another window's delay.
        EXPECT_EQ(r.field->Tag, i);
        EXPECT_EQ(d.DelayEdits[i], r.field);
    }
    EXPECT_EQ(d.btnOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.btnOK->geometry(), QRect(120, 144, 65, 25));
    EXPECT_EQ(QApplication::focusWidget(), d.btnOK);
}

TEST_F(FramesDialog, OpensWithTheDelaysAndClosingUnchangedKeepsThem) {
    // Index 0 keeps its initial 0, and 1000 is exactly the maximum, so both ends of the range must
    // survive untouched.
    state.DelayFrames[1] = 7;
    state.DelayFrames[2] = 1000;
    state.DelayFrames[3] = 42;
    Show();
    const char* texts[] = {"0", "7", "1000", "42"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->DelayEdits[i]->text(), QString::fromLatin1(texts[i]));
    dialog->btnOK->click();
    EXPECT_FALSE(dialog->isVisible());
    const int32_t expected[] = {0, 7, 1000, 42};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(state.DelayFrames[i], expected[i]);
}

TEST_F(FramesDialog, ADelayBeyondTheMaximumComesBackLimitedWhenItOpens) {
    state.DelayFrames[0] = 5000;
    Show();
    // The limit is written back to the state as well as shown, without any key being typed.
    EXPECT_EQ(state.DelayFrames[0], 1000);
    EXPECT_EQ(dialog->cseDelay0->text(), QStringLiteral("1000"));
}

TEST_F(FramesDialog, EveryKeystrokeReachesTheDelayWhileTheDialogIsOpen) {
    Show();
    dialog->cseDelay1->setFocus();
    dialog->cseDelay1->selectAll();
    // The 2 replaces the selected text and the 5 is appended, so the state passes through 2 on its
    // way to 25.
    QTest::keyClick(dialog->cseDelay1, Qt::Key_2);
    EXPECT_EQ(state.DelayFrames[1], 2);
    QTest::keyClick(dialog->cseDelay1, Qt::Key_5);
    EXPECT_EQ(state.DelayFrames[1], 25);
    EXPECT_EQ(state.DelayFrames[0], 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FramesDialog, ClearingAFieldWritesZeroAndStoresIt) {
    state.DelayFrames[2] = 30;
    Show();
    dialog->cseDelay2->setFocus();
    dialog->cseDelay2->selectAll();
    // Backspace on a full selection would leave the text empty; the field puts in 0 itself, so the
    // stored delay is never left at the old 30.
    QTest::keyClick(dialog->cseDelay2, Qt::Key_Backspace);
    EXPECT_EQ(dialog->cseDelay2->text(), QStringLiteral("0"));
    EXPECT_EQ(state.DelayFrames[2], 0);
}

TEST_F(FramesDialog, AValueBeyondTheMaximumIsStoredUntilTheFieldIsLeft) {
    struct Case {
        const char* what;
        std::function<void(TfrmFrames&)> leave;
    };
    const Case cases[] = {
        {"tab to the next field", [](TfrmFrames& d) { QTest::keyClick(d.cseDelay0, Qt::Key_Tab); }},
        {"click on OK", [](TfrmFrames& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }},
        {"close box", [](TfrmFrames& d) { d.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round ended with 1000 in the state, so each way of leaving starts again
        // from 0.
        state.DelayFrames[0] = 0;
        Show();
        Type(dialog->cseDelay0, "5000");
        // While typing, 5000 is stored as it stands; only leaving the field cuts it to 1000.
        EXPECT_EQ(state.DelayFrames[0], 5000);
        c.leave(*dialog);
        EXPECT_EQ(state.DelayFrames[0], 1000);
        // The text can still be read after closing because the fixture owns the dialog, which is
        // hidden and not destroyed.
        EXPECT_EQ(dialog->cseDelay0->text(), QStringLiteral("1000"));
    }
}

TEST_F(FramesDialog, ClosingLimitsAFieldThatWasNeverLeft) {
    // Where the window system reports the lost focus only after the dialog
    // is gone, closing is what limits the field; a dialog that was never
    // shown loses no focus at all.
    TfrmFrames d(session);
    d.cseDelay2->selectAll();
    QTest::keyClicks(d.cseDelay2, QStringLiteral("2500"));
    EXPECT_EQ(state.DelayFrames[2], 2500);
    // Rejected does not bring back the earlier delay: the typed 2500 is kept, cut to 1000.
    d.done(QDialog::Rejected);
    EXPECT_EQ(state.DelayFrames[2], 1000);
}

TEST_F(FramesDialog, ArrowsStepByOneWithinTheRange) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // The last two rows start at the ends of the range, where a step outward must leave the value
    // alone.
    const Case cases[] = {{10, Qt::Key_Up, 11},
                          {10, Qt::Key_Down, 9},
                          {1000, Qt::Key_Up, 1000},
                          {0, Qt::Key_Down, 0}};
    for (const Case& c : cases) {
        state.DelayFrames[3] = c.from;
        Show();
        dialog->cseDelay3->setFocus();
        QTest::keyClick(dialog->cseDelay3, c.key);
        EXPECT_EQ(state.DelayFrames[3], c.to) << c.from << " " << c.key;
    }
}

TEST_F(FramesDialog, RunsModallyAndEnterPressesOkAtOnce) {
    state.DelayFrames[1] = 12;
    QWidget* slot = nullptr;
    int activeWhileUp = -1;
    bool slotNamedDialog = false;
    QWidget* focusWhileUp = nullptr;
    QWidget* okButton = nullptr;
    // The driver has to exist before RunFramesDialog is called, since that call returns only once
    // the dialog has closed. The step therefore notes what it sees in locals, which are checked
    // afterwards.
    ModalDriver driver({[&](QWidget* modal) {
        auto* d = qobject_cast<TfrmFrames*>(modal);
        ASSERT_NE(d, nullptr);
        activeWhileUp = state.ActiveDialog;
        slotNamedDialog = slot == d;
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        focusWhileUp = QApplication::focusWidget();
        okButton = d->btnOK;
        // Enter goes to whatever has the focus on opening, which shows that no click or Tab is
        // needed first.
        QTest::keyClick(focusWhileUp, Qt::Key_Return);
    }});
    RunFramesDialog(session, nullptr, &slot);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(activeWhileUp, kDialogFrames);
    EXPECT_TRUE(slotNamedDialog);
    // The dialog may be gone by now, so these pointers are only compared, not followed.
    EXPECT_EQ(focusWhileUp, okButton);
    EXPECT_EQ(state.ActiveDialog, kNoDialog);
    // The slot must be cleared on return, or the caller would keep a pointer to a finished dialog.
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(state.DelayFrames[1], 12);
}

} // namespace
} // namespace velarion
