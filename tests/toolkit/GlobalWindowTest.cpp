/*
 * Checks the single-instance window template through a probe dialog that registers itself in the
 * global pointer ProbeForm. The tests expect that create replaces and destroys any earlier
 * instance, and that deleting the registered window clears the pointer. A FormShow that throws is
 * expected to be reported as one error box while the rest of the show still runs. ScriptedDialogs
 * records those error boxes instead of showing them. TearDown destroys the instance and resets
 * failShow, so each test starts with no window and with shows that succeed.
 */
#include "toolkit/GlobalWindow.h"

#include "tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Declared before the class so that the address of its pointer can be passed as the template
// argument naming the global slot.
class TProbeForm;
TProbeForm* ProbeForm = nullptr;

// A window whose show fails while `failShow` is set.
class TProbeForm : public GlobalWindow<TProbeForm, ProbeForm, QDialog>
{
public:
    explicit TProbeForm(QWidget* parent = nullptr)
        : GlobalWindow(parent)
    {
    }
    // Shared by every instance, which is why TearDown resets it after each test.
    static inline bool failShow = false;
    // Counts every FormShow call, including the ones that throw.
    int shows = 0;
    // Counts showEvent calls that get past the base handler, so it shows whether an exception
    // escaped that handler.
    int shownToTheEnd = 0;

protected:
    // As the login window does: its own work after the guarded part.
    void showEvent(QShowEvent* event) override
    {
        // The base handler runs FormShow; the increment after it proves that a throw from FormShow
        // did not leave this override.
        GlobalWindow::showEvent(event);
        ++shownToTheEnd;
    }
    void FormShow() override
    {
        ++shows;
        if (failShow)
            throw std::runtime_error("Liste okunamadı.");
    }
};

class GlobalWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Destroys whichever instance is registered, so a window left over from one test does not
        // carry into the next.
        TProbeForm::destroy();
        TProbeForm::failShow = false;
    }
    ScriptedDialogs dialogs;
};

TEST_F(GlobalWindowTest, CreateReplacesTheInstanceAndDestructionClearsIt)
{
    TProbeForm* first = TProbeForm::create();
    EXPECT_EQ(ProbeForm, first);
    // A QPointer turns null when its object is deleted, which is how the test sees that the
    // replaced window is gone.
    QPointer<TProbeForm> old(first);
    TProbeForm* second = TProbeForm::create();
    EXPECT_EQ(ProbeForm, second);
    EXPECT_TRUE(old.isNull()) << "the window replaced is destroyed";

    // A window that is not the global one leaves the global alone when it goes.
    auto* other = new TProbeForm();
    // Deleting an unregistered instance must leave ProbeForm pointing at the registered one.
    delete other;
    EXPECT_EQ(ProbeForm, second);
    delete second;
    EXPECT_EQ(ProbeForm, nullptr);
    // With ProbeForm null, showModal is expected to return Rejected.
    EXPECT_EQ(TProbeForm::showModal(), int(QDialog::Rejected)) << "no instance: nothing to show";
}

TEST_F(GlobalWindowTest, AFailingShowIsReportedAndTheWindowStays)
{
    TProbeForm::create();
    TProbeForm::failShow = true;
    TProbeForm::showInFront();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Liste okunamadı.")});
    EXPECT_TRUE(ProbeForm->isVisible());
    EXPECT_EQ(ProbeForm->shownToTheEnd, 1) << "the failure ends FormShow only, not the rest of the show";

    // The next show runs it again.
    TProbeForm::failShow = false;
    // Hiding first lets show() deliver a fresh showEvent; calling show() on a widget that is
    // already visible does nothing.
    ProbeForm->hide();
    ProbeForm->show();
    EXPECT_EQ(ProbeForm->shows, 2);
    EXPECT_EQ(dialogs.errors().size(), 1);
}

TEST_F(GlobalWindowTest, ShowModalRunsTheInstance)
{
    TProbeForm::create();
    // The zero-delay timer fires inside the modal loop that showModal enters and accepts the
    // dialog, so the call returns Accepted instead of blocking.
    QTimer::singleShot(0, ProbeForm, [] { ProbeForm->accept(); });
    EXPECT_EQ(TProbeForm::showModal(), int(QDialog::Accepted));
    EXPECT_EQ(ProbeForm->shows, 1);
}

} // namespace
