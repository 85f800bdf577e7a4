#include "startup/Startup.h"

#include "account/Statement.h"
#include "account/TExtreForm.h"
#include "account/TMyOrdersForm.h"
#include "account/TStokAnaliz.h"
#include "app/Reorder.h"
#include "app/TB2BMain.h"
#include "app/TThemeForm.h"
#include "app/WindowRegistry.h"
#include "catalogue/TFirsatForm.h"
#include "catalogue/TGorsel.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "data/TDM.h"
#include "messages/TOneriSikayet.h"
#include "orders/TBasketForm.h"
#include "orders/TReorderForm.h"
#include "toolkit/ErrorBox.h"

namespace Startup {

// The windows cannot know the windows of other features (or of features above them); they reach them
// through the registry, filled here.
void wireMainWindow()
{
    using WindowRegistry::Window;
    WindowRegistry::setEmbedded(
        Window::Search,
        WindowRegistry::embedded<TSearchForm>(SearchForm, [](TSearchForm* search) { search->startAdvertWorker(); }));
    WindowRegistry::setEmbedded(Window::Campaign, WindowRegistry::embedded(FirsatForm));
    WindowRegistry::setEmbedded(Window::Basket, WindowRegistry::embedded(BasketForm));
    WindowRegistry::setEmbedded(Window::Statement, WindowRegistry::embedded(ExtreForm));
    WindowRegistry::setEmbedded(Window::Orders, WindowRegistry::embedded(MyOrdersForm));
    WindowRegistry::setOpener(Window::Suggestions, [](const QString&) { TOneriSikayet::showModal(); });
    WindowRegistry::setOpener(Window::Settings, [](const QString&) { TThemeForm::showModal(); });
    // The product, picture and history windows read the row the dealer chose in the calling window: the
    // current row of that window's dataset, named here per source tag.
    WindowRegistry::setOpener(Window::Product,
                              [](const WindowRegistry::Opening& opening) { TStokIncele::open(opening); });
    WindowRegistry::setOpener(Window::Picture, &TGorsel::open);
    WindowRegistry::setOpener(Window::History, &TStokAnaliz::open);
    // "Tekrar Sipariş" in the order and history windows goes through the quick order's adding path.
    Reorder::setHandler(&TReorderForm::run);
    // The status bar's overdue figure comes from the statement, read once after the main window shows.
    TB2BMain::setOverdueReader(&Statement::overdueToday);
    WindowRegistry::setSourceRow(QStringLiteral("SEARCH"),
                                 []() -> DataSet* { return SearchForm ? SearchForm->shownDataSet() : nullptr; });
    WindowRegistry::setSourceRow(QStringLiteral("FIRSAT"),
                                 []() -> DataSet* { return DM ? DM->FirsatUrunleri : nullptr; });
    WindowRegistry::setSourceRow(QStringLiteral("REKLAM"), []() -> DataSet* { return DM ? DM->reklamurun : nullptr; });
    WindowRegistry::setSourceRow(QStringLiteral("SEPET"), []() -> DataSet* { return DM ? DM->BasketGet : nullptr; });
    if (B2BMain)
        ErrorBox::connect(B2BMain, &TB2BMain::basketCaptionCopied, B2BMain, [](const QString& caption) {
            if (SearchForm)
                SearchForm->setBasketCaption(caption);
        });
}

} // namespace Startup
