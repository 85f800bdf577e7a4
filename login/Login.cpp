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
    DataSet* cari = DM->Cari;
    cari->close();
    // The columns the program reads (AppState): the dealer row's others never cross the line.
    cari->setSql(QStringLiteral("SELECT ID,KOD,ADI,OZELGRUP1,OZELGRUP5,OZELALAN5 FROM CARI WHERE KOD=:CODE"));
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

void selectUser(const QString& machineId)
{
    DataSet* user = DM->UserLogin;
    user->close();
    // The key the password window posts by, the user name and the password; not the staged picture.
    user->setSql(
        QStringLiteral("SELECT TOP 1 ID,ADISOYADI,PASSWORD FROM KRV_B2BUSERS WHERE CARIID=:CAR AND ADISOYADI=:P"));
    user->setParam(QStringLiteral("CAR"), AppState::dealerId());
    user->setParam(QStringLiteral("P"), machineId);
}

void insertUser(const QString& machineId)
{
    DataSet* user = DM->UserLogin;
    user->close();
    user->setSql(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (:CAR,1,1,:P)"));
    user->setParam(QStringLiteral("CAR"), AppState::dealerId());
    user->setParam(QStringLiteral("P"), machineId);
    user->execSql();
    selectUser(machineId);
    user->open();
}

void selectBanner()
{
    DataSet* banner = DM->bkontrol;
    banner->close();
    banner->setSql(QStringLiteral("SELECT COUNT(*) FROM PVN_BANNER"));
}

bool bannerCounted()
{
    DataSet* banner = DM->bkontrol;
    return banner->recordCount() > 0 && banner->field(0).asLargeInt() > 0;
}

void selectBalance()
{
    DataSet* balance = DM->CariAylik;
    balance->close();
    balance->setCommandText(QStringLiteral("SELECT * FROM CARI_AYLIK WHERE AY=0 AND YIL=0 AND KARTID=:CARIID"));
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

bool bannerAvailable()
{
    selectBanner();
    DM->bkontrol->open();
    return bannerCounted();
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
    selectBanner();
    BasketStore::session().selectBasket(BasketStore::Listing::Search);
    selectBalance();
    // Each needs only the dealer and this computer: one round trip rather than six. The main window's first
    // count of new answers and the banner window's picture, both shown right after, come along.
    DataSet* answers = DM->Oneri_Sikayet_Kontrol;
    answers->close();
    answers->setParam(QStringLiteral("ID"), AppState::dealerId());
    answers->setParam(QStringLiteral("NM"), machineId);
    QVector<DataSet*> reads{DM->UserLogin, DM->bkontrol, DM->BasketGet, DM->CariAylik, answers};
    if (FBanner) {
        FBanner->bannerData()->close();
        reads << FBanner->bannerData();
    }
    DataSet::openAll(reads);
    if (DM->UserLogin->recordCount() == 0)
        insertUser(machineId);
    return bannerCounted();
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
