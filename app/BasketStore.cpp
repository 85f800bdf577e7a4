/*
 * Reads and writes the dealer's basket lines in KRV_BASKET through the data module. Listings are
 * loaded into BasketGet. Every line write goes through the BasketInsert stored procedure, either
 * run at once or queued and sent together with a listing in one request. The dealer's id and two
 * group numbers are taken when the store is built, by default from the current Cari row, and are
 * kept for the store's life. Adding a product looks up any line already present and either inserts
 * a new line or raises its quantity. Recalculating and marking rewrite every listed line with a
 * single moment and then reload the listing.
 */
#include "app/BasketStore.h"

#include "data/SqlText.h"
#include "data/TDM.h"
#include "platform/Clock.h"
#include "toolkit/Dialogs.h"
#include "toolkit/NumberFormat.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Prices are stored with VAT, and the VAT is taken out as FIYAT/(1+ORAN/100). Example: FIYAT 118,
// ORAN 18, MIKTAR 2, discounts 10 and 5. The price without VAT is 100, ISK1TOPLAM is 100 × 10% × 2
// = 20, and ISK2TOPLAM is (100 - 10) × 5% × 2 = 9. A discount missing from ISKMATRIS_GRUP counts
// as 0. The head ends on a comma, so each listing text adds its own last column, KDVTOPLAM.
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

// :CID picks the dealer and :CGI picks the dealer group whose discounts apply. The text ends
// inside the WHERE clause so that a listing can append further AND conditions.
const QString CommonTail =
    QStringLiteral("FROM KRV_BASKET\r\n"
                   "LEFT JOIN STOK on STOK.ID=KRV_BASKET.STOKID\r\n"
                   "LEFT JOIN STK_FIYAT F ON F.STOKID=STOK.ID AND F.KDVDAHIL=1 AND F.DEFFIYAT=1\r\n"
                   "LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=STOK.OZELGRUP8 AND I.CARIGRUPID=:CGI\r\n"
                   "LEFT JOIN KDV ON KDV.ID=STOK.KDVID\r\n"
                   "WHERE KRV_BASKET.CARIID=:CID");

const QString MarkedLinesDelete = QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=:CARIID AND ONAY=1");

} // namespace

// The moment of a call: today's date and the current time. A recalculation writes every line with the one
// moment it started at (a local time costs the C library a look at the time-zone file each time it is made).
struct BasketStore::Moment {
    QDateTime now = Clock::now();
    // Today is midnight of the same instant as now, so @tarih and @saat never come from two
    // different clock readings.
    QDateTime today = QDateTime(now.date(), QTime(0, 0));
};

BasketStore::Dealer BasketStore::Dealer::of(const TDM& dm)
{
    DataSet& cari = *dm.Cari;
    return {cari.fieldByName(QStringLiteral("ID")).asInteger(),
            cari.fieldByName(QStringLiteral("OZELGRUP1")).asInteger(),
            cari.fieldByName(QStringLiteral("OZELGRUP5")).asInteger()};
}

BasketStore::BasketStore(TDM& dm, const Dealer& dealer)
    : m_dm(&dm)
    , m_dealer(dealer)
{
}

BasketStore::BasketStore(TDM& dm)
    : BasketStore(dm, Dealer::of(dm))
{
}

BasketStore BasketStore::session()
{
    return BasketStore(*DM);
}

// The search listing: the VAT amount times the quantity, with no discount applied.
QString BasketStore::listingTextA()
{
    return CommonHead
           + QStringLiteral(
               "(KRV_BASKET.FIYAT-(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100))))*KRV_BASKET.MIKTAR AS KDVTOPLAM\r\n")
           + CommonTail;
}

// The basket window's listing: the VAT amount and both discounts are passed to the database
// function DBO.GET_ISKONTOLU_FIYAT before multiplying by the quantity.
QString BasketStore::listingTextB()
{
    return CommonHead
           + QStringLiteral(
               "DBO.GET_ISKONTOLU_FIYAT((KRV_BASKET.FIYAT-(KRV_BASKET.FIYAT/(1+(KDV.ORAN/100)))),I.ISKONTO1,"
               "I.ISKONTO2,0,0,0)*KRV_BASKET.MIKTAR AS KDVTOPLAM\r\n")
           + CommonTail;
}

BasketStore::SourceRow BasketStore::SourceRow::fromDataSet(DataSet& row, const QString& idField)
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

double BasketStore::quantityValue(const QVariant& quantity)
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

void BasketStore::callInsert(const ProcValues& values, const Moment& moment, Send send)
{
    // The date and time are set first, then the caller's values in the order given.
    StoredProc* p = m_dm->BasketInsert;
    p->clearParams();
    p->setParam(QStringLiteral("@tarih"), moment.today);
    p->setParam(QStringLiteral("@saat"), moment.now);
    for (const auto& [name, value] : values)
        p->setParam(name, value);
    // A queued call waits for the next sendQueued; any other call is sent now.
    if (send == Send::Queued)
        p->queueProc();
    else
        p->execProc();
}

// One line written again with its own quantity, price and mark.
void BasketStore::rewrite(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat, const QVariant& onay,
                          const Moment& moment, Send send)
{
    // @tutar is price times quantity, for example 12.5 × 4 = 50. Unlike changeQuantity, @beklet is
    // not set here.
    callInsert({{QStringLiteral("@INSUPD"), 0},
                {QStringLiteral("@cariid"), m_dealer.id},
                {QStringLiteral("@stokid"), stokId},
                {QStringLiteral("@miktar"), miktar},
                {QStringLiteral("@fiyat"), fiyat},
                {QStringLiteral("@tutar"), fiyat.toDouble() * miktar.toDouble()},
                {QStringLiteral("@onay"), onay}},
               moment, send);
}

// The recalculation's walk; `mark` overrides each line's own mark when set.
void BasketStore::writeAll(const QVariant& mark)
{
    DataSet* basket = m_dm->BasketGet;
    // A closed listing writes nothing. Otherwise the walk leaves BasketGet's cursor at its end.
    if (basket->isOpen()) {
        // Every line's call in batches, a round trip per batch rather than per line; the lines do not depend
        // on one another.
        const Moment moment;
        // Drops calls queued earlier, so the batch holds only this walk's lines.
        m_dm->BasketInsert->clearQueued();
        for (basket->first(); !basket->eof(); basket->next())
            rewrite(basket->fieldByName(QStringLiteral("STOKID")).value(),
                    basket->fieldByName(QStringLiteral("MIKTAR")).value(),
                    basket->fieldByName(QStringLiteral("FIYAT")).value(),
                    mark.isValid() ? mark : basket->fieldByName(QStringLiteral("ONAY")).value(), moment, Send::Queued);
        m_dm->BasketInsert->sendQueued();
    }
}

void BasketStore::selectBasket(Listing listing)
{
    // Only sets up BasketGet: it is closed, its text chosen and its parameters bound, but not
    // opened. Callers either open it or send its bound statement along with queued writes. The
    // search listing uses text A and group 1. The basket window uses text B and group 5, and the
    // marked listing uses the same plus ONAY=1.
    const bool search = listing == Listing::Search;
    DataSet* basket = m_dm->BasketGet;
    basket->close();
    basket->setCommandText(search                       ? listingTextA()
                           : listing == Listing::Marked ? listingTextB() + QStringLiteral(" AND KRV_BASKET.ONAY=1")
                                                        : listingTextB());
    basket->setParam(QStringLiteral("CID"), m_dealer.id);
    basket->setParam(QStringLiteral("CGI"), search ? m_dealer.group1 : m_dealer.group5);
}

void BasketStore::ReloadBasket(Listing listing)
{
    selectBasket(listing);
    m_dm->BasketGet->open();
}

void BasketStore::reloadBasketWindow()
{
    ReloadBasket(Listing::BasketWindow);
}

bool BasketStore::AddToBasket(const SourceRow& row, Source source, const QVariant& quantity)
{
    // Throws on a bad quantity before anything is queued.
    const double q = quantityValue(quantity);
    // Calls left in the queue from before must not go out with this add.
    m_dm->BasketInsert->clearQueued();
    switch (addOne(row, source, q, InBasket::Ask, nullptr, Send::Queued)) {
    case AddOutcome::NoPrice:
        Dialogs::message(
            QStringLiteral("Bu ürünün döviz kuru tanımlı olmadığı için fiyatı hesaplanamıyor; sepete eklenemedi."),
            QStringLiteral("Uyarı"), Dialogs::Icon::Warning);
        return false;
    // Kept returns before any call is queued, so nothing is sent.
    case AddOutcome::Kept: return false;
    case AddOutcome::Added:
    case AddOutcome::Raised: break;
    }
    // The write and the listing that shows it go as one request.
    selectBasket(Listing::Search);
    QVector<ResultSet> rows = m_dm->BasketInsert->sendQueued({m_dm->BasketGet->boundStatement()});
    // The listing's rows come back as the first result set of the same request, and BasketGet is
    // opened on them.
    m_dm->BasketGet->openWith(std::move(rows.first()));
    return true;
}

// Sums MIKTAR per STOKID, so two lines of one product holding 2 and 3 appear as 5.
BasketStore::BasketQuantities BasketStore::basketQuantities()
{
    DataSet lines(QStringLiteral("BasketQuantities"), m_dm->VelmData);
    lines.setSql(QStringLiteral("SELECT STOKID, MIKTAR FROM KRV_BASKET WHERE CARIID=:CARIID"));
    lines.setParam(QStringLiteral("CARIID"), m_dealer.id);
    lines.open();
    BasketQuantities quantities;
    for (int r = 0; r < lines.recordCount(); ++r)
        quantities[lines.value(r, 0).toLongLong()] += lines.value(r, 1).toDouble();
    return quantities;
}

BasketStore::AddOutcome BasketStore::addProduct(const SourceRow& row, Source source, double q, InBasket inBasket,
                                                BasketQuantities* known)
{
    // With a known map, lookups read the map and writes are queued for sendAdds. Without one, each
    // add queries the database and writes at once.
    return addOne(row, source, q, inBasket, known, known ? Send::Queued : Send::Now);
}

BasketStore::AddOutcome BasketStore::addOne(const SourceRow& row, Source source, double q, InBasket inBasket,
                                            BasketQuantities* known, Send send)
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
        DataSet line(QStringLiteral("BasketLineOfProduct"), m_dm->VelmData);
        line.setSql(QStringLiteral("SELECT * FROM KRV_BASKET WHERE STOKID=:STOKID AND CARIID=:CARIID"));
        line.setParam(QStringLiteral("STOKID"), row.productId);
        line.setParam(QStringLiteral("CARIID"), m_dealer.id);
        line.open();
        if (line.recordCount() > 0)
            present = line.fieldByName(QStringLiteral("MIKTAR")).asFloat();
    }

    const double price = row.DOVIZLITL.toDouble();
    // @fiyat keeps the unrounded price, while @tutar uses the price rounded to two places.
    // Example: DOVIZLITL 10.456 and q 3 give @fiyat 10.456 and @tutar 3 × 10.46 = 31.38.
    const double rounded = NumberFormat::round2(price);
    ProcValues values{
        {QStringLiteral("@cariid"), m_dealer.id}, {QStringLiteral("@stokid"), row.productId},
        {QStringLiteral("@fiyat"), price},        {QStringLiteral("@onay"), 1},
        {QStringLiteral("@beklet"), 0},
    };
    double total = q;
    if (!present) {
        // A campaign line is written without discounts, and its discounted price is the campaign
        // price itself.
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
        // Keep leaves an existing line as it is; Ask leaves it if the dealer declines.
        if (inBasket == InBasket::Keep)
            return AddOutcome::Kept;
        if (inBasket == InBasket::Ask
            && !Dialogs::question(QStringLiteral("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"),
                                  QStringLiteral("Onay"), Dialogs::Icon::Question))
            return AddOutcome::Kept;
        // The new quantity is added to the old one, for example 2 + 3 = 5, and the total is
        // recomputed from that sum.
        total = *present + q;
        values.append({QStringLiteral("@INSUPD"), 0});
        values.append({QStringLiteral("@miktar"), total});
        values.append({QStringLiteral("@tutar"), total * rounded});
    }
    callInsert(values, Moment(), send);
    // The map now holds the new total, so a later add of the same product in the batch sees the
    // line and raises it again.
    if (known)
        known->insert(row.productId.toLongLong(), total);
    return present ? AddOutcome::Raised : AddOutcome::Added;
}

void BasketStore::sendAdds()
{
    // The queued adds go out together with the basket window's listing, and BasketGet is opened on
    // the first result set returned.
    selectBasket(Listing::BasketWindow);
    QVector<ResultSet> rows = m_dm->BasketInsert->sendQueuedAllOrNone({m_dm->BasketGet->boundStatement()});
    m_dm->BasketGet->openWith(std::move(rows.first()));
}

void BasketStore::dropAdds()
{
    m_dm->BasketInsert->clearQueued();
}

void BasketStore::changeQuantity(const QVariant& stokId, const QVariant& fiyat, const QVariant& quantity)
{
    // Writes at once with the mark and the hold both cleared; @tutar is the new quantity times the
    // given price.
    const double x = quantityValue(quantity);
    callInsert({{QStringLiteral("@INSUPD"), 0},
                {QStringLiteral("@cariid"), m_dealer.id},
                {QStringLiteral("@stokid"), stokId},
                {QStringLiteral("@miktar"), x},
                {QStringLiteral("@fiyat"), fiyat},
                {QStringLiteral("@tutar"), x * fiyat.toDouble()},
                {QStringLiteral("@onay"), 0},
                {QStringLiteral("@beklet"), 0}},
               Moment(), Send::Now);
}

void BasketStore::rewriteLine(const QVariant& stokId, const QVariant& miktar, const QVariant& fiyat,
                              const QVariant& onay)
{
    rewrite(stokId, miktar, fiyat, onay, Moment(), Send::Now);
}

void BasketStore::recalculate()
{
    // Each line is rewritten with its own mark.
    writeAll(QVariant());
    reloadBasketWindow();
}

void BasketStore::rewriteLines()
{
    // Like recalculate but without reloading the listing, for callers that load it themselves.
    writeAll(QVariant());
}

void BasketStore::markAll()
{
    // Every line is written with its mark set to 1.
    writeAll(1);
    reloadBasketWindow();
}

void BasketStore::setMark(bool marked)
{
    DataSet* basket = m_dm->BasketGet;
    // Does nothing when there is no open listing or no current row.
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
    // The reload runs only after a successful post; a throw skips it.
    reloadBasketWindow();
}

QVariant BasketStore::currentProductId() const
{
    DataSet* basket = m_dm->BasketGet;
    if (!basket->isOpen() || basket->recNo() < 0)
        return QVariant();
    return basket->fieldByName(QStringLiteral("STOKID")).value();
}

QString BasketStore::UpdateBasketCount()
{
    DataSet* count = m_dm->BasketCount;
    count->close();
    count->setParam(QStringLiteral("PAR"), m_dealer.id);
    count->open();
    // Reads the first field of the first row, or 0 when no row comes back. Example: 3 gives
    // "Sepetim(3)".
    const qint64 n = count->recordCount() > 0 ? count->field(0).asLargeInt() : 0;
    return QStringLiteral("Sepetim(%1)").arg(n);
}

void BasketStore::deleteLine(const QVariant& lineId)
{
    DataSet del(QStringLiteral("BasketLineDelete"), m_dm->VelmData);
    del.setSql(QStringLiteral("DELETE FROM KRV_BASKET WHERE ID=:ID"));
    del.setParam(QStringLiteral("ID"), lineId);
    del.execSql();
}

void BasketStore::deleteMarkedLines()
{
    DataSet del(QStringLiteral("BasketMarkedDelete"), m_dm->VelmData);
    del.setSql(MarkedLinesDelete);
    del.setParam(QStringLiteral("CARIID"), m_dealer.id);
    del.execSql();
}

BoundQuery BasketStore::markedLinesDelete() const
{
    // Returns the marked-lines delete with its single parameter bound to the dealer id, for a
    // caller to send together with its own statements.
    return {parseSqlParameters(MarkedLinesDelete).positional, {m_dealer.id}};
}
