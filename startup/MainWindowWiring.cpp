#include "startup/Startup.h"

#include "account/TExtreForm.h"
#include "account/TMyOrdersForm.h"
#include "app/TB2BMain.h"
#include "app/TThemeForm.h"
#include "app/BasketStore.h"
#include "catalogue/TFirsatForm.h"
#include "catalogue/TSearchForm.h"
#include "messages/TOneriSikayet.h"
#include "orders/TBasketForm.h"

namespace Startup {

// The main window cannot know the feature windows (they depend on it); it gets them from here.
void wireMainWindow()
{
    if (!B2BMain)
        return;
    using Tool = TB2BMain::Tool;
    B2BMain->setEmbeddedWindow(Tool::Search, TB2BMain::embeddedWindow<TSearchForm>(
                                                 SearchForm, [](TSearchForm* search) { search->startAdvertWorker(); }));
    B2BMain->searchBasketCaption = [](const QString& caption) {
        if (SearchForm)
            SearchForm->setBasketCaption(caption);
    };
    B2BMain->setEmbeddedWindow(Tool::Campaign, TB2BMain::embeddedWindow(FirsatForm));
    B2BMain->setEmbeddedWindow(Tool::Basket, TB2BMain::embeddedWindow(BasketForm));
    B2BMain->setEmbeddedWindow(Tool::Statement, TB2BMain::embeddedWindow(ExtreForm));
    B2BMain->setEmbeddedWindow(Tool::Orders, TB2BMain::embeddedWindow(MyOrdersForm));
    B2BMain->setModalWindow(Tool::Suggestions, [] {
        if (OneriSikayet)
            OneriSikayet->exec();
    });
    B2BMain->setModalWindow(Tool::Settings, [] {
        if (ThemeForm)
            ThemeForm->exec();
    });
    B2BMain->basketCounter = [] { return BasketStore::UpdateBasketCount(); };
    // The product window opens the same way from the search window's advertising picture: one opener.
    B2BMain->openAdvertisedProduct = [] {
        if (TSearchForm::windows().product)
            TSearchForm::windows().product(QStringLiteral("REKLAM"));
    };
}

} // namespace Startup
