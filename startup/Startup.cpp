/*
 * Creates every window global once, wires them together, and runs the login and the message loop;
 * destroyWindows undoes createWindows in reverse order. create and destroy use the type's own
 * create() or destroy() where it has one, and plain new or delete otherwise. Each creation is
 * wrapped so that a failing window does not stop the rest.
 */
#include "startup/Startup.h"

#include "account/TExtreForm.h"
#include "account/TMyOrdersForm.h"
#include "account/TOrderDetailForm.h"
#include "account/TStokAnaliz.h"
#include "app/Application.h"
#include "app/TB2BMain.h"
#include "app/TFBanner.h"
#include "app/TSifreDegistir.h"
#include "app/TThemeForm.h"
#include "app/WindowRegistry.h"
#include "catalogue/TFirsatForm.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/EmbeddedEngine.h"
#include "grid/DataGrid.h"
#include "login/TLoginForm.h"
#include "messages/TOneriSikayet.h"
#include "messages/TSO_Yaz.h"
#include "orders/TBasketForm.h"
#include "platform/InstallSettings.h"
#include "report/TableExport.h"
#include "toolkit/ErrorBox.h"

#include <QPointer>

namespace Startup {

namespace {
template <typename T>
void create(T*& instance, QStringList& created)
{
    ErrorBox::guarded([&] {
        if constexpr (requires { T::create(); })
            T::create();
        else
            instance = new T();
        // objectName is read from instance after either branch, so a type's create() must leave
        // that global set. A creation that fails adds no name.
        created << instance->objectName();
    });
}
} // namespace

QStringList createWindows()
{
    QStringList created;
    // Every grid's "Excel'e Aktar" writes through the report layer, which the grids cannot reach themselves.
    DataGrid::setWorkbookExport([](const TableSource& table) { report::saveTable(table); });
    create(B2BMain, created);
    create(DM, created);
    create(SearchForm, created);
    create(BasketForm, created);
    create(ExtreForm, created);
    create(StokIncele, created);
    create(FirsatForm, created);
    create(LoginForm, created);
    create(ThemeForm, created);
    create(MyOrdersForm, created);
    create(OrderDetailForm, created);
    create(StokAnaliz, created);
    create(SifreDegistir, created);
    create(Gorsel, created);
    create(OneriSikayet, created);
    create(SO_Yaz, created);
    create(FBanner, created);
    // Wiring comes last because the registry entries take the globals' current values, which exist
    // only once every window is created.
    wireMainWindow();
    return created;
}

bool registerEmbeddedDemo()
{
    if (!InstallSettings::isEmbeddedDemo())
        return false;
    Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    return true;
}

int run()
{
    createWindows();
    if (B2BMain)
        B2BMain->hide();
    // The main window stays hidden while the modal login runs. A start that is already ending
    // skips both the login and the message loop and returns 0, still passing through shutDown.
    if (LoginForm && !Application::isTerminating())
        LoginForm->exec();
    const int result = Application::isTerminating() ? 0 : QApplication::exec();
    shutDown();
    return result;
}

void shutDown()
{
    TB2BMain::giveBackCapsLock();
}

namespace {
template <typename T>
void destroy(T*& instance)
{
    if constexpr (requires { T::destroy(); }) {
        T::destroy();
    } else {
        delete instance;
        instance = nullptr;
    }
}
} // namespace

void destroyWindows()
{
    // The registry is emptied first so no opener or source row reaches a window while it is being
    // deleted.
    WindowRegistry::clear();
    destroy(FBanner);
    destroy(SO_Yaz);
    destroy(OneriSikayet);
    destroy(Gorsel);
    destroy(SifreDegistir);
    destroy(StokAnaliz);
    destroy(OrderDetailForm);
    destroy(MyOrdersForm);
    destroy(ThemeForm);
    destroy(LoginForm);
    destroy(FirsatForm);
    destroy(StokIncele);
    destroy(ExtreForm);
    destroy(BasketForm);
    destroy(SearchForm);
    destroy(DM);
    destroy(B2BMain);
}

} // namespace Startup
