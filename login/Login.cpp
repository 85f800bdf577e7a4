#include "login/Login.h"

#include "app/AppState.h"
#include "app/BasketStore.h"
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
    cari->setSql(QStringLiteral("Select * from CARI where KOD=:CODE"));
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

void registerMachine(const QString& machineId)
{
    DataSet* user = DM->UserLogin;
    const QString select = QStringLiteral("SELECT TOP 1 * FROM KRV_B2BUSERS WHERE CARIID=:CAR AND ADISOYADI=:P");
    auto openSelect = [&] {
        user->close();
        user->setSql(select);
        user->setParam(QStringLiteral("CAR"), AppState::dealerId());
        user->setParam(QStringLiteral("P"), machineId);
        user->open();
    };
    openSelect();
    if (user->recordCount() > 0)
        return;
    user->close();
    user->setSql(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES (:CAR,1,1,:P)"));
    user->setParam(QStringLiteral("CAR"), AppState::dealerId());
    user->setParam(QStringLiteral("P"), machineId);
    user->execSql();
    openSelect();
}

bool bannerAvailable()
{
    DataSet* banner = DM->bkontrol;
    banner->close();
    banner->setSql(QStringLiteral("SELECT COUNT(*) FROM PVN_BANNER"));
    banner->open();
    return banner->recordCount() > 0 && banner->field(0).asLargeInt() > 0;
}

void openBasketAndBalance()
{
    BasketStore::ReloadBasket(BasketStore::listingTextA(), QStringLiteral("OZELGRUP1"));
    DataSet* balance = DM->CariAylik;
    balance->close();
    balance->setCommandText(QStringLiteral("SELECT * FROM CARI_AYLIK WHERE AY=0 AND YIL=0 AND KARTID=:CARIID"));
    balance->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    balance->open();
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
