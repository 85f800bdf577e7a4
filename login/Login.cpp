#include "login/Login.h"

#include "app/AppState.h"
#include "app/BasketStore.h"
#include "app/TFBanner.h"
#include "data/TDM.h"
#include "toolkit/Dialogs.h"
#include "toolkit/NumberFormat.h"

namespace Login {

Check checkDealer(const QString& code, const QString& password)
{
    if (code.isEmpty() && !password.isEmpty())
        return Check::Ignored;
    // The data module's dealer row, which every window reads; its text is the data module's.
    DataSet* cari = DM->Cari;
    cari->close();
    cari->setParam(QStringLiteral("CODE"), code);
    cari->open();
    if (cari->recordCount() == 0) {
        Dialogs::message(QStringLiteral("Böyle Bir Cari Kodu Sistemimize Kayıtlı Değildir"));
        return Check::UnknownCode;
    }
    if (password != AppState::dealerPassword()) {
        Dialogs::message(QStringLiteral("Şifrenizi yanlış girdiniz. Lütfen Tekrar Deneyiniz."));
        return Check::WrongPassword;
    }
    return Check::Accepted;
}

namespace {

// The data module's user row, which the password window and the suggestions read after the login: the login
// sets its parameters only, so it always holds the select of the data module.
void selectUser(const QString& machineId)
{
    DataSet* user = DM->UserLogin;
    user->close();
    user->setParam(QStringLiteral("CAR"), AppState::dealerId());
    user->setParam(QStringLiteral("P"), machineId);
}

void insertUser(const QString& machineId)
{
    DataSet insert(QStringLiteral("UserInsert"), DM->VelmData);
    insert.setSql(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (:CAR,1,1,:P)"));
    insert.setParam(QStringLiteral("CAR"), AppState::dealerId());
    insert.setParam(QStringLiteral("P"), machineId);
    insert.execSql();
    selectUser(machineId);
    DM->UserLogin->open();
}

// The banner count is the login's own: no other window reads it.
class BannerCount
{
public:
    BannerCount()
        : m_count(QStringLiteral("BannerCount"), DM->VelmData)
    {
        m_count.setSql(text());
    }
    static QString text() { return QStringLiteral("SELECT COUNT(*) FROM PVN_BANNER"); }
    DataSet* dataSet() { return &m_count; }
    bool counted() { return m_count.recordCount() > 0 && m_count.field(0).asLargeInt() > 0; }

private:
    DataSet m_count;
};

void selectBalance()
{
    DataSet* balance = DM->CariAylik;
    balance->close();
    balance->setParam(QStringLiteral("CARIID"), AppState::dealerId());
}

} // namespace

void registerMachine(const QString& machineId)
{
    selectUser(machineId);
    DM->UserLogin->open();
    if (DM->UserLogin->recordCount() == 0)
        insertUser(machineId);
}

QString bannerCountText()
{
    return BannerCount::text();
}

bool bannerAvailable()
{
    BannerCount banner;
    banner.dataSet()->open();
    return banner.counted();
}

void openBasketAndBalance()
{
    BasketStore::session().ReloadBasket(BasketStore::Listing::Search);
    selectBalance();
    DM->CariAylik->open();
}

bool openDealerData(const QString& machineId)
{
    selectUser(machineId);
    BannerCount banner;
    BasketStore::session().selectBasket(BasketStore::Listing::Search);
    selectBalance();
    // Each needs only the dealer and this computer: one round trip rather than six. The main window's first
    // count of new answers and the banner window's picture, both shown right after, come along.
    DataSet* answers = DM->Oneri_Sikayet_Kontrol;
    answers->close();
    answers->setParam(QStringLiteral("ID"), AppState::dealerId());
    answers->setParam(QStringLiteral("NM"), machineId);
    QVector<DataSet*> reads{DM->UserLogin, banner.dataSet(), DM->BasketGet, DM->CariAylik, answers};
    if (FBanner) {
        FBanner->bannerData()->close();
        reads << FBanner->bannerData();
    }
    DataSet::openAll(reads);
    if (DM->UserLogin->recordCount() == 0)
        insertUser(machineId);
    return banner.counted();
}

QString balanceText(double total, const QLocale& locale)
{
    const double rounded = NumberFormat::roundHalfAwayFromZero(total, 2);
    QString text =
        QStringLiteral("Güncel Borcunuz : ") + NumberFormat::shortest(rounded, locale) + QStringLiteral(" TL");
    if (total > 0)
        text += QStringLiteral(" BORÇ");
    else if (total < 0)
        text += QStringLiteral(" ALACAK");
    return text;
}

QStringList statusTexts(const QLocale& locale)
{
    return {QStringLiteral("CARİ KODU : ") + AppState::dealerCode(),
            QStringLiteral("MÜŞTERİ ÜNVANI : ") + AppState::dealerName(),
            balanceText(DM->CariAylik->fieldByName(QStringLiteral("TOTAL")).asFloat(), locale)};
}

} // namespace Login
