#include "app/BasketStore.h"

#include "app/AppState.h"
#include "data/SqlText.h"
#include "data/TDM.h"
#include "platform/Clock.h"
#include "toolkit/Dialogs.h"
#include "toolkit/NumberFormat.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace BasketStore {

namespace {

const QString CommonHead = QStringLiteral(
    "SELECT DISTINCT\r\n"
    " KRV_BASKET.ID,\r\n"
    "KRV_BASKET.STOKID,\r\n"
    "KRV_BASKET.CARIID,\r\n"
    "KRV_BASKET.MIKTAR,\r\n"
    "KRV_BASKET.FIYAT,\r\n"
    "(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100))) AS KDVSIZFIYAT,\r\n"
    "KRV_BASKET.TARIH,\r\n"
    "KRV_BASKET.SAAT,\r\n"
    "KRV_BASKET.BEKLET,\r\n"
    "KRV_BASKET.ONAY,\r\n"
    "KRV_BASKET.TUTAR,\r\n"
    "KDV.ORAN,\r\n"
    "STOK.KOD AS KODU,STOK.ADI AS STOKADI,\r\n"
    "KRV_BASKET.FIYAT/(1+(KDV.ORAN/100))*KRV_BASKET.MIKTAR AS STOKTOPLAM,\r\n"
    "COALESCE(I.ISKONTO1,0) AS ISKONTO1,\r\n"
    "COALESCE(I.ISKONTO2,0) AS ISKONTO2,\r\n"
    "(((KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))*COALESCE(I.ISKONTO1,0)/100))*KRV_BASKET.MIKTAR AS ISK1TOPLAM,\r\n"
    "((KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))-(((KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))*COALESCE(I.ISKONTO1,0)/100)))"
    "*(COALESCE(I.ISKONTO2,0)/100)*KRV_BASKET.MIKTAR AS ISK2TOPLAM,\r\n");

const QString CommonTail =
    QStringLiteral("FROM KRV_BASKET\r\n"
                   "LEFT JOIN STOK on STOK.ID=KRV_BASKET.STOKID\r\n"
                   "LEFT JOIN STK_FIYAT F ON F.STOKID=STOK.ID AND F.KDVDAHIL=1 AND F.DEFFIYAT=1\r\n"
                   "LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=STOK.OZELGRUP8 AND I.CARIGRUPID=:CGI\r\n"
                   "LEFT JOIN KDV ON KDV.ID=STOK.KDVID\r\n"
                   "WHERE KRV_BASKET.CARIID=:CID");

const QString MarkedLinesDelete = QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=:CARIID AND ONAY=1");

// The moment of a call: today's date and the current time. A recalculation writes every line with the one
// moment it started at (a local time costs the C library a look at the time-zone file each time it is made).
struct Moment {
    QDateTime now = Clock::now();
    QDateTime today = QDateTime(now.date(), QTime(0, 0));
};

// The values of one call of the basket procedure by parameter name; the others go as NULL.
using ProcValues = QList<std::pair<QString, QVariant>>;

enum class Send { Now, Queued };

// `Queued` keeps the call for the procedure's sendQueued().
void callInsert(const ProcValues& values, TDM& dm = *DM, const Moment& moment = Moment(), Send send = Send::Now)
{
    StoredProc* p = dm.BasketInsert;
    p->clearParams();
    p->setParam(QStringLiteral("@tarih"), moment.today);
    p->setParam(QStringLiteral("@saat"), moment.now);
    for (const auto& [name, value] : values)
        p->setParam(name, value);
    if (send == Send::Queued)
        p->queueProc();
    else
        p->execProc();
}

QVariant dealerIdOf(TDM& dm)
{
    return dm.Cari->fieldByName(QStringLiteral("ID")).value();
}

// One line written again with its own quantity, price and mark.
void rewrite(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat, const QVariant& onay, TDM& dm,
             const Moment& moment, Send send = Send::Now)
{
    callInsert({{QStringLiteral("@INSUPD"), 0},
                {QStringLiteral("@cariid"), dealerIdOf(dm)},
                {QStringLiteral("@stokid"), stokId},
                {QStringLiteral("@miktar"), miktar},
                {QStringLiteral("@fiyat"), fiyat},
                {QStringLiteral("@tutar"), fiyat.toDouble() * miktar.toDouble()},
                {QStringLiteral("@onay"), onay}},
               dm, moment, send);
}

// The recalculation's walk; `mark` overrides each line's own mark when set.
void writeAll(TDM& dm, const QVariant& mark)
{
    DataSet* basket = dm.BasketGet;
    if (basket->isOpen()) {
        // Every line's call in batches, a round trip per batch rather than per line; the lines do not depend
        // on one another.
        const Moment moment;
        dm.BasketInsert->clearQueued();
        for (basket->first(); !basket->eof(); basket->next())
            rewrite(basket->fieldByName(QStringLiteral("STOKID")).value(),
                    basket->fieldByName(QStringLiteral("MIKTAR")).value(),
                    basket->fieldByName(QStringLiteral("FIYAT")).value(),
                    mark.isValid() ? mark : basket->fieldByName(QStringLiteral("ONAY")).value(), dm, moment,
                    Send::Queued);
        dm.BasketInsert->sendQueued();
    }
}

void rewriteAll(TDM& dm, const QVariant& mark)
{
    writeAll(dm, mark);
    reloadBasketWindow(dm);
}

} // namespace

QString listingTextA()
{
    return CommonHead
           + QStringLiteral(
               "(KRV_BASKET.FIYAT-(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100))))*KRV_BASKET.MIKTAR AS KDVTOPLAM\r\n")
           + CommonTail;
}

QString listingTextB()
{
    return CommonHead
           + QStringLiteral(
               "DBO.GET_ISKONTOLU_FIYAT((KRV_BASKET.FIYAT-(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))),I.ISKONTO1,"
               "I.ISKONTO2,0,0,0)*KRV_BASKET.MIKTAR AS KDVTOPLAM\r\n")
           + CommonTail;
}

SourceRow SourceRow::fromDataSet(DataSet& row, const QString& idField)
{
    // The campaign list has no discount columns; they read as NULL there.
    const auto value = [&row](const QString& name) {
        return row.hasField(name) ? row.fieldByName(name).value() : QVariant();
    };
    SourceRow r;
    r.productId = row.fieldByName(idField).value();
    r.DOVIZLITL = row.fieldByName(QStringLiteral("DOVIZLITL")).value();
    r.ISKONTO = value(QStringLiteral("ISKONTO"));
    r.ISKONTO2 = value(QStringLiteral("ISKONTO2"));
    r.ISKONTOLUSU = value(QStringLiteral("ISKONTOLUSU"));
    r.ORAN = row.fieldByName(QStringLiteral("ORAN")).value();
    return r;
}

double quantityValue(const QVariant& quantity)
{
    bool ok = false;
    double v = 0;
    if (quantity.isValid() && !quantity.isNull()) {
        if (quantity.typeId() == QMetaType::QString) {
            ok = NumberFormat::readNumber(quantity.toString(), &v);
        } else {
            v = quantity.toDouble(&ok);
        }
    }
    if (!ok || !std::isfinite(v))
        throw std::runtime_error(
            QStringLiteral("Geçersiz miktar: \"%1\". Lütfen bir sayı giriniz.").arg(quantity.toString()).toStdString());
    return v;
}

void selectBasket(const QString& listingText, const QString& groupColumn, TDM& dm)
{
    DataSet* basket = dm.BasketGet;
    basket->close();
    basket->setCommandText(listingText);
    basket->setParam(QStringLiteral("CID"), dealerIdOf(dm));
    basket->setParam(QStringLiteral("CGI"), dm.Cari->fieldByName(groupColumn).asInteger());
}

void ReloadBasket(const QString& listingText, const QString& groupColumn, TDM& dm)
{
    selectBasket(listingText, groupColumn, dm);
    dm.BasketGet->open();
}

void reloadBasketWindow(TDM& dm)
{
    ReloadBasket(listingTextB(), QStringLiteral("OZELGRUP5"), dm);
}

namespace {
AddOutcome addOne(const SourceRow& row, Source source, double q, InBasket inBasket, BasketQuantities* known, Send send);
}

bool AddToBasket(const SourceRow& row, Source source, const QVariant& quantity)
{
    const double q = quantityValue(quantity);
    DM->BasketInsert->clearQueued();
    switch (addOne(row, source, q, InBasket::Ask, nullptr, Send::Queued)) {
    case AddOutcome::NoPrice:
        Dialogs::message(
            QStringLiteral("Bu ürünün döviz kuru tanımlı olmadığı için fiyatı hesaplanamıyor; sepete eklenemedi."),
            QStringLiteral("Uyarı"), Dialogs::Icon::Warning);
        return false;
    case AddOutcome::Kept: return false;
    case AddOutcome::Added:
    case AddOutcome::Raised: break;
    }
    // The write and the listing that shows it go as one request.
    selectBasket(listingTextA(), QStringLiteral("OZELGRUP1"));
    QVector<ResultSet> rows = DM->BasketInsert->sendQueued({DM->BasketGet->boundStatement()});
    DM->BasketGet->openWith(std::move(rows.first()));
    return true;
}

BasketQuantities basketQuantities()
{
    DataSet* general = DM->General;
    general->close();
    general->setSql(QStringLiteral("SELECT STOKID, MIKTAR FROM KRV_BASKET WHERE CARIID=:CARIID"));
    general->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    general->open();
    BasketQuantities quantities;
    for (int r = 0; r < general->recordCount(); ++r)
        quantities[general->value(r, 0).toLongLong()] += general->value(r, 1).toDouble();
    general->close();
    return quantities;
}

AddOutcome addProduct(const SourceRow& row, Source source, double q, InBasket inBasket, BasketQuantities* known)
{
    return addOne(row, source, q, inBasket, known, known ? Send::Queued : Send::Now);
}

namespace {

AddOutcome addOne(const SourceRow& row, Source source, double q, InBasket inBasket, BasketQuantities* known, Send send)
{
    // The search gives no lira price for a product whose currency has no rate: written anyway, the line would
    // carry 0 TL and be ordered so.
    if (row.DOVIZLITL.isNull())
        return AddOutcome::NoPrice;
    std::optional<double> present;
    if (known) {
        const auto it = known->constFind(row.productId.toLongLong());
        if (it != known->constEnd())
            present = *it;
    } else {
        DataSet* general = DM->General;
        general->close();
        general->setSql(QStringLiteral("SELECT * FROM KRV_BASKET WHERE STOKID=:STOKID AND CARIID=:CARIID"));
        general->setParam(QStringLiteral("STOKID"), row.productId);
        general->setParam(QStringLiteral("CARIID"), AppState::dealerId());
        general->open();
        if (general->recordCount() > 0)
            present = general->fieldByName(QStringLiteral("MIKTAR")).asFloat();
    }

    const double price = row.DOVIZLITL.toDouble();
    const double rounded = NumberFormat::round2(price);
    ProcValues values{
        {QStringLiteral("@cariid"), AppState::dealerId()},
        {QStringLiteral("@stokid"), row.productId},
        {QStringLiteral("@fiyat"), price},
        {QStringLiteral("@onay"), 1},
        {QStringLiteral("@beklet"), 0},
    };
    double total = q;
    if (!present) {
        const bool campaign = source == Source::Campaign;
        values.append({QStringLiteral("@INSUPD"), 1});
        values.append({QStringLiteral("@miktar"), q});
        values.append({QStringLiteral("@tutar"), q * rounded});
        values.append({QStringLiteral("@KDVDURUM"), true});
        values.append({QStringLiteral("@ISKONTO1"), campaign ? QVariant(0.0) : row.ISKONTO});
        values.append({QStringLiteral("@ISKONTO2"), campaign ? QVariant(0.0) : row.ISKONTO2});
        values.append({QStringLiteral("@ISKONTO3"), 0.0});
        values.append({QStringLiteral("@ISKONTO4"), 0.0});
        values.append({QStringLiteral("@ISKONTO5"), 0.0});
        values.append({QStringLiteral("@KAMPANYAFIYAT"), row.DOVIZLITL});
        values.append({QStringLiteral("@ISKONTOLUFIYAT"), campaign ? row.DOVIZLITL : row.ISKONTOLUSU});
        values.append({QStringLiteral("@KDVORAN"), row.ORAN});
    } else {
        if (inBasket == InBasket::Keep)
            return AddOutcome::Kept;
        if (inBasket == InBasket::Ask
            && !Dialogs::question(QStringLiteral("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"),
                                  QStringLiteral("Onay"), Dialogs::Icon::Question))
            return AddOutcome::Kept;
        total = *present + q;
        values.append({QStringLiteral("@INSUPD"), 0});
        values.append({QStringLiteral("@miktar"), total});
        values.append({QStringLiteral("@tutar"), total * rounded});
    }
    callInsert(values, *DM, Moment(), send);
    if (known)
        known->insert(row.productId.toLongLong(), total);
    return present ? AddOutcome::Raised : AddOutcome::Added;
}

} // namespace

void sendAdds()
{
    selectBasket(listingTextB(), QStringLiteral("OZELGRUP5"));
    QVector<ResultSet> rows = DM->BasketInsert->sendQueuedAllOrNone({DM->BasketGet->boundStatement()});
    DM->BasketGet->openWith(std::move(rows.first()));
}

void dropAdds()
{
    DM->BasketInsert->clearQueued();
}

void changeQuantity(const QVariant& cariId, const QVariant& stokId, const QVariant& fiyat, const QVariant& quantity)
{
    const double x = quantityValue(quantity);
    callInsert({{QStringLiteral("@INSUPD"), 0},
                {QStringLiteral("@cariid"), cariId},
                {QStringLiteral("@stokid"), stokId},
                {QStringLiteral("@miktar"), x},
                {QStringLiteral("@fiyat"), fiyat},
                {QStringLiteral("@tutar"), x * fiyat.toDouble()},
                {QStringLiteral("@onay"), 0},
                {QStringLiteral("@beklet"), 0}});
}

void rewriteLine(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat, const QVariant& onay, TDM& dm)
{
    rewrite(stokId, miktar, fiyat, onay, dm, Moment());
}

void recalculate(TDM& dm)
{
    rewriteAll(dm, QVariant());
}

void rewriteLines(TDM& dm)
{
    writeAll(dm, QVariant());
}

void markAll(TDM& dm)
{
    rewriteAll(dm, 1);
}

void setMark(bool marked)
{
    DataSet* basket = DM->BasketGet;
    if (!basket->isOpen() || basket->recNo() < 0)
        return;
    basket->edit();
    try {
        basket->fieldByName(QStringLiteral("ONAY")).setValue(marked ? 1 : 0);
        basket->post();
    } catch (...) {
        // A refused mark is not left waiting: the next post (sending the order) would write it unasked.
        basket->cancel();
        throw;
    }
    reloadBasketWindow();
}

QVariant currentProductId()
{
    DataSet* basket = DM ? DM->BasketGet : nullptr;
    if (!basket || !basket->isOpen() || basket->recNo() < 0)
        return QVariant();
    return basket->fieldByName(QStringLiteral("STOKID")).value();
}

QString UpdateBasketCount()
{
    DataSet* count = DM->BasketCount;
    count->close();
    count->setParam(QStringLiteral("PAR"), AppState::dealerId());
    count->open();
    const qint64 n = count->recordCount() > 0 ? count->field(0).asLargeInt() : 0;
    return QStringLiteral("Sepetim(%1)").arg(n);
}

void deleteLine(const QVariant& lineId)
{
    DataSet* general = DM->General;
    general->close();
    general->setSql(QStringLiteral("DELETE FROM KRV_BASKET WHERE ID=:ID"));
    general->setParam(QStringLiteral("ID"), lineId);
    general->execSql();
}

void deleteMarkedLines(TDM& dm)
{
    DataSet* general = dm.General;
    general->close();
    general->setSql(MarkedLinesDelete);
    general->setParam(QStringLiteral("CARIID"), dealerIdOf(dm));
    general->execSql();
}

BoundQuery markedLinesDelete(TDM& dm)
{
    return {parseSqlParameters(MarkedLinesDelete).positional, {dealerIdOf(dm)}};
}

} // namespace BasketStore
