/*
 * Checks that a failing action shows exactly one error box and the program goes on: guarded()
 * returns false when its callable throws, and connect() wraps a signal's handler the same way.
 * Each check installs its own ScriptedDialogs so its recorded errors start empty.
 */
#include "toolkit/ErrorBox.h"
#include "platform/Http.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <system_error>
#include <vector>

namespace {

TEST(ErrorBox, ShowsTheFailuresOwnTextAndAGeneralSentenceForTheUnknown)
{
    struct Case {
        std::function<void()> fail;
        QString shown;
    };
    // std::system_error derives from std::runtime_error yet expects the general sentence, so a
    // runtime_error's own text is shown only when ErrorBox tells the two apart; throw 42 covers a
    // thrown value that is no exception class.
    const Case cases[] = {
        {[] { throw Failure(QStringLiteral("Kayıt kilitli.")); }, QStringLiteral("Kayıt kilitli.")},
        {[] { throw Http::Error(QStringLiteral("Sunucuya ulaşılamadı.")); }, QStringLiteral("Sunucuya ulaşılamadı.")},
        {[] { throw std::runtime_error("Şube bulunamadı."); }, QStringLiteral("Şube bulunamadı.")},
        {[] { throw 42; }, QStringLiteral("Beklenmeyen bir hata oluştu.")},
        // A library's own English text never reaches the dealer.
        {[] { (void)std::vector<int>().at(3); }, QStringLiteral("Beklenmeyen bir hata oluştu.")},
        {[] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); },
         QStringLiteral("Beklenmeyen bir hata oluştu.")},
        {[] { throw std::bad_alloc(); }, QStringLiteral("Bellek yetersiz; işlem tamamlanamadı.")},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so errors() holds exactly the one box of this case.
        ScriptedDialogs dialogs;
        EXPECT_FALSE(ErrorBox::guarded(c.fail));
        EXPECT_EQ(dialogs.errors(), QStringList{c.shown});
    }
    ScriptedDialogs dialogs;
    // A callable that returns normally gives true and shows nothing at all.
    EXPECT_TRUE(ErrorBox::guarded([] {}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The first save throws and later ones succeed, so the test can see a failing handler leave its
// connection working.
class Window : public QWidget
{
public:
    int saves = 0;
    void save()
    {
        ++saves;
        if (saves == 1)
            throw Failure(QStringLiteral("Kaydedilemedi."));
    }
};

TEST(ErrorBox, AConnectedHandlerThatFailsShowsTheBoxAndTheWindowGoesOn)
{
    ScriptedDialogs dialogs;
    Window window;
    QPushButton button(&window);
    ErrorBox::connect(&button, &QPushButton::clicked, &window, &Window::save);
    button.click();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Kaydedilemedi.")});
    // The second click still reaches save (saves becomes 2) and, not throwing, adds no second box.
    button.click();
    EXPECT_EQ(window.saves, 2);
    EXPECT_EQ(dialogs.errors().size(), 1);
}

TEST(ErrorBox, AHandlerGetsTheSignalsArgumentsOrNone)
{
    ScriptedDialogs dialogs;
    QWidget window;
    QCheckBox box(&window);
    QList<bool> states;
    int plain = 0;
    // Two handlers on one signal, one taking its bool and one ignoring it: both run on each
    // toggle, so two toggles give states {true, false} and plain 2.
    ErrorBox::connect(&box, &QCheckBox::toggled, &window, [&](bool on) { states << on; });
    ErrorBox::connect(&box, &QCheckBox::toggled, &window, [&] { ++plain; });
    box.setChecked(true);
    box.setChecked(false);
    EXPECT_EQ(states, (QList<bool>{true, false}));
    EXPECT_EQ(plain, 2);

    // The connection ends with the receiver.
    auto* receiver = new QObject;
    int calls = 0;
    ErrorBox::connect(&box, &QCheckBox::toggled, receiver, [&] { ++calls; });
    // Deleting the receiver ends the connection, so the next toggle calls no handler and shows no
    // box.
    delete receiver;
    box.setChecked(true);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

} // namespace
