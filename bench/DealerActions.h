#pragma once

// The dealer's actions on the whole program (every window made by start-up, the dealer logged in through the
// login window), each measured as the traffic it sends over the modelled network. bench_wan times them at the
// network's round trip; the round-trip table test counts them without waiting.

#include "bench/SilentDialogs.h"
#include "bench/SilentProgress.h"
#include "bench/WanEngine.h"

#include "account/TExtreForm.h"
#include "account/TMyOrdersForm.h"
#include "app/TB2BMain.h"
#include "app/WindowRegistry.h"
#include "catalogue/AdvertPictures.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/TStokIncele.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/Connection.h"
#include "data/TDM.h"
#include "erp/DemoData.h"
#include "erp/EmbeddedEngine.h"
#include "grid/DataGrid.h"
#include "login/TLoginForm.h"
#include "orders/OrderSender.h"
#include "orders/QuickOrder.h"
#include "orders/QuickOrderList.h"
#include "orders/TBasketForm.h"
#include "platform/CapsLock.h"
#include "platform/MachineId.h"
#include "startup/Startup.h"
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <vector>

class DealerActions
{
public:
    static constexpr int Dealer = 201;

    struct Action {
        const char* name;
        std::function<void(DealerActions&)> arrange; // not measured
        std::function<void(DealerActions&)> act;
    };

    // The dealer's actions in the order a day brings them; each leaves what the next one starts from.
    static std::vector<Action> all()
    {
        return {
            {"start to login window", nullptr, [](DealerActions& d) { d.startToLoginWindow(); }},
            {"Giris to painted main window", [](DealerActions& d) { d.showLogin(); }, [](DealerActions&) { giris(); }},
            {"overdue figure after login", nullptr, [](DealerActions&) { B2BMain->OverdueTimer(); }},
            {"code search", nullptr, [](DealerActions& d) { d.search(d.m_code); }},
            {"two-word search", nullptr, [](DealerActions&) { search(QStringLiteral("FREN BALATA")); }},
            {"product window", [](DealerActions& d) { d.search(d.m_code); },
             [](DealerActions&) { productWindow(false); }},
            {"add to basket", nullptr, [](DealerActions&) { productWindow(true); }},
            {"product window from an advertisement", [](DealerActions&) { SearchForm->adverts()->step(); },
             [](DealerActions&) { advertProductWindow(); }},
            {"basket window", nullptr, [](DealerActions&) { toolWindow(TB2BMain::Tool::Basket); }},
            {"order of 10 lines", [](DealerActions& d) { d.fillBasket(10); }, [](DealerActions& d) { d.sendOrder(); }},
            {"order of 200 lines", [](DealerActions& d) { d.fillBasket(200); },
             [](DealerActions& d) { d.sendOrder(); }},
            {"open-orders window", nullptr, [](DealerActions&) { toolWindow(TB2BMain::Tool::Orders); }},
            {"statement Sorgula", [](DealerActions&) { toolWindow(TB2BMain::Tool::Statement); },
             [](DealerActions&) { statement(); }},
            {"quick order of 100 lines", [](DealerActions& d) { d.fillBasket(0); },
             [](DealerActions& d) { d.quickOrder(100); }},
        };
    }

    // The demo ERP at `path` (1,000 products) behind the network model; builds every window.
    DealerActions(const QString& path, const WanModel& model)
        : m_path(path)
    {
        Connection::setEmbeddedEngineFactory(
            [model](const QString& p) { return std::make_unique<WanEngine>(EmbeddedEngine::open(p), model); });
        Dialogs::setBackend(&m_dialogs);
        MachineId::setOverride(QStringLiteral("BFEBFBFF000906EA"));
        CapsLock::setOverride(&m_capsLock);
        Startup::createWindows();
        // The login window's check of the settings page is not the database's part: it fails here without a
        // page, and the connection is configured below as the check would.
        try {
            LoginForm->FormActivate();
        } catch (const std::exception&) {
        }
        // The dealer's first login registers this machine; the measured ones find it registered.
        startToLoginWindow();
        showLogin();
        giris();
        m_deliveryMethod = OrderSender::deliveryMethods(*DM).first().id;
        m_code =
            DM->VelmData->engine().query(QStringLiteral("SELECT KOD FROM STOK WHERE ID=7"), {}).at(0, 0).toString();
    }
    ~DealerActions()
    {
        Startup::destroyWindows();
        CapsLock::setOverride(nullptr);
        Dialogs::setBackend(nullptr);
        Connection::setEmbeddedEngineFactory(&EmbeddedEngine::open);
    }

    static void generate(const QString& path)
    {
        erp::demo::Options options;
        options.products = 1000;
        erp::demo::generateFile(path, options, true);
    }

    WanTraffic run(const Action& action)
    {
        if (action.arrange)
            action.arrange(*this);
        QApplication::processEvents();
        WanEngine::traffic().largestRequest = 0;
        const WanTraffic before = WanEngine::traffic();
        action.act(*this);
        return WanEngine::traffic() - before;
    }

    // The main window's timers (basket counter, announcements) keep talking to the database; a table of
    // actions counts what the action sends, so they are stopped once the main window is up.
    static void stopTimers()
    {
        for (QTimer* t : B2BMain->findChildren<QTimer*>())
            t->stop();
        // Its own timers are members, not children.
        for (QTimer* t : {B2BMain->basketTimer(), B2BMain->scrollTimer(), B2BMain->buildTimer(),
                          B2BMain->announceTimer(), B2BMain->answerTimer(), B2BMain->overdueTimer()})
            t->stop();
    }

private:
    void startToLoginWindow()
    {
        ConnectionSettings settings;
        settings.dataSource = QStringLiteral("sqlite:") + m_path;
        DM->VelmData->close();
        DM->VelmData->configure(settings);
        DM->VelmData->open();
        LoginForm->show();
        QApplication::processEvents();
    }
    void showLogin()
    {
        B2BMain->hide();
        LoginForm->show();
        LoginForm->codeBox()->setText(QString::fromUtf8(erp::demo::dealers()[0].code));
        LoginForm->passwordBox()->setText(QString::fromUtf8(erp::demo::dealers()[0].password));
        QApplication::processEvents();
    }
    static void giris()
    {
        LoginForm->btnGirisClick();
        // The overdue figure is read on the first idle after the painted window: an action of its own.
        B2BMain->overdueTimer()->stop();
        QApplication::processEvents();
        B2BMain->repaint();
        stopTimers();
    }
    static void search(const QString& text)
    {
        SearchForm->searchBox()->setText(text);
        SearchForm->textSearch();
        SearchForm->grid()->view()->viewport()->repaint();
    }
    // The product window over the first listed product: shown, then closed or its "Sepete Ekle".
    static void productWindow(bool add)
    {
        SearchForm->grid()->setCurrentDataRow(0);
        QTimer::singleShot(0, [add] {
            StokIncele->repaint();
            if (add)
                StokIncele->SepeteEkleClick();
            if (StokIncele->isVisible())
                StokIncele->reject();
        });
        SearchForm->openProduct();
        QApplication::processEvents();
    }
    // The product window over the search window's advertisement, shown and closed.
    static void advertProductWindow()
    {
        QTimer::singleShot(0, [] {
            StokIncele->repaint();
            StokIncele->reject();
        });
        SearchForm->advertClick();
        QApplication::processEvents();
    }
    static void toolWindow(TB2BMain::Tool tool)
    {
        B2BMain->toolClick(tool);
        QApplication::processEvents();
        B2BMain->repaint();
        stopTimers();
    }
    static void statement()
    {
        ExtreForm->startEdit()->setDate(QDate(2025, 1, 1));
        ExtreForm->endEdit()->setDate(QDate(2026, 6, 15));
        ExtreForm->SorgulaClick();
        ExtreForm->grid()->view()->viewport()->repaint();
    }
    void fillBasket(int lines)
    {
        Engine& engine = static_cast<WanEngine&>(DM->VelmData->engine()).inner();
        engine.execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {Dealer});
        engine.beginTransaction();
        for (int i = 1; i <= lines; ++i)
            engine.execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                                          "VALUES (?,?,2,120,240,1,0)"),
                           {Dealer, i * 3});
        engine.commit();
    }
    void sendOrder()
    {
        // The delivery methods are read when the basket window opens, before the dealer sends.
        OrderSender(*DM).send(m_deliveryMethod, QStringLiteral("Not"));
    }
    void quickOrder(int lines)
    {
        Engine& engine = static_cast<WanEngine&>(DM->VelmData->engine()).inner();
        const ResultSet r =
            engine.query(QStringLiteral("SELECT KOD FROM STOK WHERE ID % 7 = 1 ORDER BY ID LIMIT ?"), {lines});
        QStringList list;
        for (int i = 0; i < r.rowCount(); ++i)
            list << QStringLiteral("%1\t%2").arg(r.at(i, 0).toString()).arg(1 + i % 5);
        SilentProgress progress;
        QuickOrder order;
        order.resolve(QuickOrderList::fromText(list.join(u'\n')), progress);
        order.addToBasket(progress);
    }

    QString m_path;
    QString m_code;
    int m_deliveryMethod = 0;
    SilentDialogs m_dialogs;
    bool m_capsLock = false;
};
