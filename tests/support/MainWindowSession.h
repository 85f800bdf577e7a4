#pragma once

#include "account/TStokAnaliz.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/TFirsatForm.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "startup/Startup.h"
#include "tests/support/DealerSession.h"

#include <memory>

// The main window as a login leaves it, on a fresh seeded embedded ERP: the dealer logged in (with this
// computer's user), the main window shown at 1400x900, and the product, picture and history windows reached
// through start-up's registry, as the program wires them. For tests of the ways through several windows
// (they link the start-up library). Fixtures derive from it next to ::testing::Test, call openMainWindow() in
// SetUp and closeMainWindow() in TearDown.
class MainWindowSession : public DealerSession
{
public:
    void openMainWindow(const QString& machineUser)
    {
        login(0, machineUser);
        main = std::make_unique<TB2BMain>();
        B2BMain = main.get();
        TGorsel::create();
        TStokAnaliz::create();
        Startup::wireMainWindow();
        main->resize(1400, 900);
        main->show();
    }

    // Every window the session or the test opened, and the registry.
    void closeMainWindow()
    {
        TStokIncele::destroy();
        TGorsel::destroy();
        TStokAnaliz::destroy();
        WindowRegistry::clear();
        TSearchForm::destroy();
        TFirsatForm::destroy();
        main.reset();
    }

    std::unique_ptr<TB2BMain> main;
};
