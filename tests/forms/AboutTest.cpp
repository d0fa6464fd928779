// The About dialog: its texts, the support addresses handed to the desktop's
// opener, and the ways it closes.

#include "AboutUnit.h"
#include "ModalDriver.h"
#include "ShellOpen.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace velarion {
namespace {

// Shared setup for the dialog tests: a recording handler takes the place of the desktop's opener,
// so a click adds its target to `opened` and launches nothing.
class AboutDialog : public ::testing::Test {
protected:
    void SetUp() override {
        previousOpener = SetShellOpenHandler([this](const QString& target) { opened << target; });
    }
    void TearDown() override {
        // The dialog goes first, while the recording handler is still in place. The handler
        // captures this fixture, so it must be replaced before the fixture is destroyed.
        dialog.reset();
        SetShellOpenHandler(previousOpener);
    }
    // Each call builds a fresh dialog and then destroys the one before it, so references from an
    // earlier call dangle.
    TfrmAbout& Show() {
        dialog = std::make_unique<TfrmAbout>();
        dialog->show();
        // Key presses and the focus check need an active window. This is EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    QStringList opened;
    ShellOpenHandler previousOpener;
    std::unique_ptr<TfrmAbout> dialog;
};

TEST_F(AboutDialog, ShowsNameVersionCopyrightAndSupportAddresses) {
    TfrmAbout& d = Show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Velarion バージョン情報"));
    EXPECT_EQ(d.size(), QSize(417, 196));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());

    struct Text {
        QLabel* label;
        QString caption;
        QRect geometry;
        int pixels;
        bool bold;
    };
    // Positions are relative to each label's parent, which for the support labels is the group
    // box. The developer row takes its caption from the label itself, so its text is really
    // checked by the prefix test below.
    const Text texts[] = {
        {d.lblAppName, QStringLiteral("Velarion"), {56, 16, 236, 21}, 21, true},
        {d.lblVersion, QStringLiteral("Version 3.15.20000508"), {120, 40, 170, 16}, 16, true},
        {d.lblDeveloper, d.lblDeveloper->text(), {120, 56, 172, 16}, 16, true},
        {d.lblCaptionHomePage, QStringLiteral("HomePage"), {16, 16, 71, 16}, 16, false},
        {d.lblHomePage, QStringLiteral(VELARION_HOMEPAGE_URL), {72, 33, 236, 16}, 16, true},
        {d.lblCaptionMailAddress, QStringLiteral("e-Mail"), {16, 56, 42, 16}, 16, false},
        {d.lblMailAddress, QStringLiteral(VELARION_MAIL_URL), {48, 73, 261, 16}, 16, true},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.label->text(), t.caption);
        // At its place, at least its design size, and never clipping its text.
        EXPECT_EQ(t.label->pos(), t.geometry.topLeft()) << t.caption.toStdString();
        EXPECT_GE(t.label->width(), t.geometry.width());
        EXPECT_GE(t.label->height(), t.geometry.height());
        EXPECT_GE(t.label->width(), t.label->sizeHint().width());
        // The right edge is mapped into dialog coordinates because some labels sit inside the
        // group box. At its design width the home page label ends at 40 + 72 + 236 = 348, within
        // 417.
        EXPECT_LE(t.label->mapTo(&d, QPoint(t.label->width(), 0)).x(), d.width());
        EXPECT_EQ(t.label->font().pixelSize(), t.pixels);
        EXPECT_EQ(t.label->font().bold(), t.bold);
    }
    EXPECT_TRUE(d.lblDeveloper->text().startsWith(QStringLiteral("(C) 2026")));
    EXPECT_EQ(d.grpSupport->title(), QStringLiteral("サポート情報"));
    EXPECT_EQ(d.grpSupport->geometry(), QRect(40, 80, 329, 105));
    EXPECT_EQ(d.lblHomePage->parentWidget(), d.grpSupport);
    EXPECT_EQ(d.btnOK->text(), QStringLiteral("うぐぅ…"));
    EXPECT_EQ(d.btnOK->geometry(), QRect(344, 8, 65, 25));
    // The Enter case of the closing test relies on this focus, as it sends the key to whichever
    // widget has it.
    EXPECT_EQ(QApplication::focusWidget(), d.btnOK);

    // What is opened is the caption itself, so each must be a complete URL.
    const QUrl web(d.lblHomePage->text(), QUrl::StrictMode);
    EXPECT_TRUE(web.scheme() == QLatin1String("https") || web.scheme() == QLatin1String("http"));
    EXPECT_FALSE(web.host().isEmpty());
    const QUrl mail(d.lblMailAddress->text(), QUrl::StrictMode);
    EXPECT_EQ(mail.scheme(), QLatin1String("mailto"));
    EXPECT_TRUE(mail.path().contains(QLatin1Char('@')));
    for (QLabel* link : {d.lblHomePage, d.lblMailAddress})
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutDialog, ClickingAnAddressOpensItsCaptionAndTheDialogStays) {
    TfrmAbout& d = Show();
    // The second click on the same address must open it again, so the expected list holds it
    // twice, in click order.
    QTest::mouseClick(d.lblHomePage, Qt::LeftButton);
    QTest::mouseClick(d.lblHomePage, Qt::LeftButton);
    QTest::mouseClick(d.lblMailAddress, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({d.lblHomePage->text(), d.lblHomePage->text(),
                                   d.lblMailAddress->text()}));
    EXPECT_TRUE(d.isVisible());
}

TEST_F(AboutDialog, OtherTextsAndOtherButtonsOpenNothing) {
    TfrmAbout& d = Show();
    for (QWidget* other :
         std::initializer_list<QWidget*>{d.lblCaptionHomePage, d.lblCaptionMailAddress,
                                         d.lblAppName, d.lblVersion, d.lblDeveloper, d.grpSupport})
        QTest::mouseClick(other, Qt::LeftButton);
    // The loop tried the left button on widgets that are not links; this tries another button on
    // one that is.
    QTest::mouseClick(d.lblHomePage, Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AboutDialog, EscLeavesItOpenWhileTheButtonEnterAndCloseBoxCloseIt) {
    struct Case {
        const char* what;
        std::function<void(TfrmAbout&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"Esc", [](TfrmAbout& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"button", [](TfrmAbout& d) { d.btnOK->click(); }, true},
        {"Enter", [](TfrmAbout&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         true},
        {"close box", [](TfrmAbout& d) { d.close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, since most of them leave the previous one closed.
        Show();
        c.act(*dialog);
        // The fixture still owns a closed dialog, so its visibility can be read after the action.
        EXPECT_EQ(dialog->isVisible(), !c.closes);
    }
}

TEST_F(AboutDialog, RunsModallyWithActiveDialogThreeWhileUp) {
    MainWindowState state;
    QWidget* slot = nullptr;
    // These starting values fail the expectations below if the driver's step never runs.
    int activeWhileUp = -1;
    bool slotNamedDialog = false;
    bool openAfterEsc = false;
    // The driver is set up before the dialog runs, because its step has to act while
    // RunAboutDialog is still busy. A failed ASSERT in the lambda leaves only the lambda, not the
    // test.
    ModalDriver driver({[&](QWidget* modal) {
        auto* d = qobject_cast<TfrmAbout*>(modal);
        ASSERT_NE(d, nullptr);
        activeWhileUp = state.ActiveDialog;
        // The slot is compared here because it points to the dialog only while that is up; after
        // the run it must be null again.
        slotNamedDialog = slot == d;
        QTest::keyClick(d, Qt::Key_Escape);
        openAfterEsc = d->isVisible();
        // Esc leaves the dialog open, so the step has to close it to let the modal run end.
        d->close();
    }});
    RunAboutDialog(state, nullptr, &slot);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(activeWhileUp, kDialogAbout);
    EXPECT_TRUE(slotNamedDialog);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(state.ActiveDialog, kNoDialog);
    EXPECT_EQ(slot, nullptr);
}

} // namespace
} // namespace velarion
