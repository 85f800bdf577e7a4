#include "orders/OrderSender.h"

#include "data/OrderParams.h"
#include "orders/OrderNumber.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "toolkit/NumberFormat.h"

namespace {

// A number another machine of the same dealer took between our reading and our writing.
struct NumberTaken {
};

double number(DataSet& ds, const char* field)
{
    return ds.fieldByName(QString::fromLatin1(field)).asFloat(); // NULL counts as 0
}

// Undoes the sending's transaction; the failure that brought us here is the one to report.
void rollBack(Connection& connection)
{
    try {
        connection.rollback();
    } catch (...) {
    }
}

} // namespace

OrderSender::OrderSender(TDM& dm)
    : m_dm(dm)
    , m_basket(dm)
    , m_latest(QStringLiteral("OrderLatest"), dm.VelmData)
    , m_address(QStringLiteral("OrderAddress"), dm.VelmData)
    , m_units(QStringLiteral("OrderUnits"), dm.VelmData)
{
    m_latest.setSql(
        QStringLiteral("SELECT FISNO FROM SIPARIS WHERE ID=(SELECT MAX(ID) FROM SIPARIS WHERE FISNO LIKE :PARAM)"));
    m_address.setSql(
        QStringLiteral("SELECT ADRES1,ADRES2,(SELECT IZAH FROM GRUP WHERE GRUP.ID=ADRES.ULKEID) AS ULKE,(SELECT IZAH "
                       "FROM GRUP WHERE GRUP.ID=ADRES.SEHIRID) AS SEHIR,ILCE,POSTAKODU,VERGINO,VERGIDAIRESI FROM ADRES "
                       "WHERE ADRES.BOLUMID=11200 AND ADRES.KARTID=:PARAM"));
    // The base unit (SIRANO 0) of every marked product, read at once rather than one query per line.
    m_units.setSql(QStringLiteral(
        "SELECT STK_BIRIM.STOKID,STK_BIRIM.BIRIMID,STK_BIRIM.KATSAYI FROM STK_BIRIM WHERE STK_BIRIM.SIRANO=0 AND "
        "STK_BIRIM.STOKID IN (SELECT KRV_BASKET.STOKID FROM KRV_BASKET WHERE KRV_BASKET.CARIID=:CID AND "
        "KRV_BASKET.ONAY=1)"));
}

void OrderSender::readAfterRecalculation(const QString& prefix)
{
    m_basket.selectBasket(BasketStore::Listing::BasketWindow);
    const QVariant dealer = m_dm.Cari->fieldByName(QStringLiteral("ID")).value();
    m_latest.close();
    m_latest.setParam(QStringLiteral("PARAM"), prefix + QStringLiteral("%"));
    m_address.close();
    m_address.setParam(QStringLiteral("PARAM"), dealer.toInt());
    m_units.close();
    m_units.setParam(QStringLiteral("CID"), dealer);
    // None depends on another, and the recalculation keeps every mark: one round trip rather than four.
    DataSet::openAll({m_dm.BasketGet, &m_latest, &m_address, &m_units});
}

QVector<OrderSender::DeliveryMethod> OrderSender::deliveryMethods(TDM& dm)
{
    DataSet groups(QStringLiteral("DeliveryMethods"), dm.VelmData);
    groups.setSql(QStringLiteral("select * from GRUP WHERE  TIP=1204"));
    groups.open();
    QVector<DeliveryMethod> methods;
    for (groups.first(); !groups.eof(); groups.next())
        methods.append({groups.fieldByName(QStringLiteral("IZAH")).asString(),
                        groups.fieldByName(QStringLiteral("ID")).asInteger()});
    return methods;
}

namespace {

double scaled(double value, int decimals)
{
    return NumberFormat::roundHalfAwayFromZero(value, decimals);
}

} // namespace

OrderSender::LineValues OrderSender::lineValues(DataSet& listing)
{
    LineValues v;
    v.miktar = scaled(number(listing, "MIKTAR"), 3);
    v.fiyat = scaled(number(listing, "KDVSIZFIYAT"), 6);
    v.oran = scaled(number(listing, "ORAN"), 2);
    v.iskonto1 = scaled(number(listing, "ISKONTO1"), 2);
    v.iskonto2 = scaled(number(listing, "ISKONTO2"), 2);
    // The amounts from the listing's own figures, rounded once each: the gross is the unit price without VAT
    // times the quantity, as the listing's STOKTOPLAM.
    const double gross = number(listing, "KDVSIZFIYAT") * number(listing, "MIKTAR");
    v.tutar = scaled(gross, 4);
    v.isk1 = scaled(number(listing, "ISK1TOPLAM"), 4);
    v.isk2 = scaled(number(listing, "ISK2TOPLAM"), 4);
    const bool withVat = number(listing, "ORAN") != 0;
    v.matrah = withVat ? scaled(v.tutar - (v.isk1 + v.isk2), 4) : v.tutar;
    v.kdv = withVat ? scaled(number(listing, "KDVTOPLAM"), 4) : 0.0;
    return v;
}

double OrderSender::Amounts::ara() const
{
    return scaled(stok - isk, 4);
}

double OrderSender::Amounts::genel() const
{
    return scaled(ara() + kdv, 4);
}

OrderSender::Amounts OrderSender::amounts(DataSet& listing)
{
    Amounts a;
    for (listing.first(); !listing.eof(); listing.next()) {
        if (listing.fieldByName(QStringLiteral("ONAY")).asInteger() != 1)
            continue;
        const LineValues line = lineValues(listing);
        a.stok += line.tutar;
        a.isk += line.isk1 + line.isk2;
        if (number(listing, "ORAN") > 0)
            a.kdv += line.kdv;
    }
    // Sums of four-decimal values, kept at four decimals.
    a.stok = scaled(a.stok, 4);
    a.isk = scaled(a.isk, 4);
    a.kdv = scaled(a.kdv, 4);
    return a;
}

void OrderSender::openMarked()
{
    m_basket.ReloadBasket(BasketStore::Listing::Marked);
}

OrderSender::Outcome OrderSender::send(const QVariant& deliveryMethod, const QString& note)
{
    // Refused before anything is written.
    OrderNumber::prefix(m_dm.Cari->fieldByName(QStringLiteral("ID")).asLargeInt());

    m_dm.BasketGet->close();
    QSet<QString> taken;
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        try {
            const bool sent = write(deliveryMethod, note, taken);
            m_basket.reloadBasketWindow();
            return sent ? Outcome::Sent : Outcome::NothingMarked;
        } catch (const NumberTaken&) {
            taken.insert(m_number);
        } catch (...) {
            // The basket is listed whole again whatever failed; the failure itself is what the dealer sees.
            try {
                m_basket.reloadBasketWindow();
            } catch (...) {
            }
            throw;
        }
    }
    m_basket.reloadBasketWindow();
    throw Failure(QStringLiteral("Sipariş numarası alınamadı: numaralar başka bir bilgisayardan gönderilen "
                                 "siparişlerce alındı. Lütfen tekrar deneyiniz."));
}

bool OrderSender::write(const QVariant& deliveryMethod, const QString& note, const QSet<QString>& taken)
{
    openMarked();
    if (m_dm.BasketGet->recordCount() == 0)
        return false;
    if (deliveryMethod.isNull())
        throw Failure(QStringLiteral("Teslimat şekli seçilmediği için sipariş gönderilemedi. Tanımlı bir teslimat "
                                     "şekli yok; lütfen firmanızla görüşünüz."));
    m_number.clear();

    Connection& connection = *m_dm.VelmData;
    connection.beginTransaction();
    try {
        // The marked lines rewritten with their own quantity, price and mark; the whole basket is listed again.
        m_basket.rewriteLines();
        const QString prefix = OrderNumber::prefix(m_dm.Cari->fieldByName(QStringLiteral("ID")).asLargeInt());
        readAfterRecalculation(prefix);
        m_number = nextNumber(prefix, taken); // not used when it was read
        writeHeader(amounts(*m_dm.BasketGet), deliveryMethod, note);
        writeLines(); // and the basket's clean-up
        connection.commit();
    } catch (const NumberTaken&) {
        rollBack(connection);
        throw;
    } catch (const DatabaseError&) {
        rollBack(connection);
        // A server that does not serialise two sendings may refuse ours (a deadlock victim, a unique key):
        // once ours is rolled back, a number that exists now was taken by the other machine.
        bool takenMeanwhile = false;
        try {
            takenMeanwhile = !m_number.isEmpty() && countOf(m_number) > 0;
        } catch (...) {
        }
        if (takenMeanwhile)
            throw NumberTaken();
        throw;
    } catch (...) {
        rollBack(connection);
        throw;
    }
    return true;
}

QString OrderSender::nextNumber(const QString& prefix, const QSet<QString>& taken)
{
    m_latest.open(); // read with the listing already
    const QVariant latest = m_latest.recordCount() > 0 ? m_latest.field(0).value() : QVariant();
    QString next = OrderNumber::next(prefix, latest);
    // A number found taken in this sending is skipped, even where the latest stored one still points at it.
    for (int i = 0; taken.contains(next) && i < 10000; ++i)
        next = OrderNumber::next(prefix, next);
    if (countOf(next) == 0)
        return next;
    // Past "9999" the counter starts again at "0000", among the dealer's old orders: the next number the
    // dealer has not used yet, going on from there.
    QSet<QString> used = usedNumbers(prefix);
    used.unite(taken);
    for (int i = 0; i < 10000; ++i) {
        if (!used.contains(next))
            return next;
        next = OrderNumber::next(prefix, next);
    }
    throw Failure(QStringLiteral("Sipariş numarası verilemedi: %1 ile başlayan 10.000 numaranın hepsi kullanılmış. "
                                 "Lütfen firmanızla görüşünüz.")
                      .arg(prefix));
}

QSet<QString> OrderSender::usedNumbers(const QString& prefix)
{
    DataSet numbers(QStringLiteral("OrderNumbersUsed"), m_dm.VelmData);
    numbers.setSql(QStringLiteral("SELECT FISNO FROM SIPARIS WHERE FISNO LIKE :PARAM"));
    numbers.setParam(QStringLiteral("PARAM"), prefix + QStringLiteral("%"));
    numbers.open();
    QSet<QString> used;
    used.reserve(numbers.recordCount());
    for (numbers.first(); !numbers.eof(); numbers.next())
        used.insert(numbers.field(0).asString().remove(u'*'));
    return used;
}

int OrderSender::countOf(const QString& number)
{
    DataSet count(QStringLiteral("OrderNumberCount"), m_dm.VelmData);
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO=:FN"));
    count.setParam(QStringLiteral("FN"), number);
    count.open();
    return count.field(0).asInteger();
}

void OrderSender::writeHeader(const Amounts& a, const QVariant& deliveryMethod, const QString& note)
{
    m_address.first(); // read with the listing already
    const bool hasAddress = m_address.recordCount() > 0;
    auto address = [&](const char* field) {
        return hasAddress ? m_address.fieldByName(QString::fromLatin1(field)).asString() : QStringLiteral("");
    };

    const QDateTime today(Clock::today(), QTime(0, 0));
    OrderParams::Header h; // OZELALAN2 to OZELALAN5 go empty (NULL)
    h.TIP = 20;
    h.FISNO = m_number;
    h.FISTAR = today;
    h.FISSAAT = QDateTime(QDate(1899, 12, 30), Clock::now().time());
    h.KDVDAHIL = 0;
    h.KDVDAHILISK = 0;
    h.CARIID = m_dm.Cari->fieldByName(QStringLiteral("ID")).asInteger();
    h.DOVIZUSETIP = 0;
    h.VADESI = today;
    h.OTPLANID = -1;
    h.DEPOID = 1;
    h.STOKTOPLAM = a.stok;
    h.HIZMETTOPLAM = 0;
    h.KALEMISKTOPLAM = a.isk;
    h.KALEMKDVTOPLAM = a.kdv;
    h.ISKORAN1 = 0;
    h.ISKTUTAR1 = 0;
    h.ISKORAN2 = 0;
    h.ISKTUTAR2 = 0;
    h.ARATOPLAM = a.ara();
    h.FISKDVTUTARI = a.kdv;
    h.GENELTOPLAM = a.genel();
    h.KUR_RAPOR = 1;
    h.GENELTOPLAM_RAPOR = a.genel();
    h.CARIADI = m_dm.Cari->fieldByName(QStringLiteral("ADI")).asString();
    h.ADRES1 = address("ADRES1");
    h.ADRES2 = address("ADRES2");
    h.ULKE = address("ULKE");
    h.SEHIR = address("SEHIR");
    h.ILCE = address("ILCE");
    h.POSTAKODU = address("POSTAKODU");
    h.VERGINO = address("VERGINO");
    h.VERGIDAIRESI = address("VERGIDAIRESI");
    h.BASILDI = 0;
    h.DOVIZLIHARCOUNT = 0;
    h.OZELGRUP1 = -1;
    h.OZELGRUP2 = -1;
    h.OZELALAN1 = QStringLiteral("B2B");
    h.OZELGRUP3 = -1;
    h.OZELGRUP4 = -1;
    h.OZELGRUP5 = deliveryMethod.toInt();
    h.PLASIYERID = -1;
    h.DOVIZID = 1;
    h.SUBEID = 1;
    h.YETKIKODID = -1;
    h.ODURUMU = 0;
    StoredProc* p = m_dm.SiparisMaster;
    h.assignTo(*p);
    p->clearQueued();
    p->queueProc();
    // The header, the count of its number (another machine of the dealer may have taken it meanwhile) and the
    // note go as one request: the note is stored on the header just written, by the id the call returns into
    // the batch's variable (an old order may carry the same number).
    const QVector<ResultSet> rows = p->sendQueued({
        {QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE FISNO=?"), {m_number}},
        {QStringLiteral("UPDATE SIPARIS SET ODURUMU=0,NOTLAR=? WHERE ID=%1")
             .arg(p->outputVariable(QStringLiteral("@RETURNID"))),
         {QString(note).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))}},
    });
    m_orderId = p->param(QStringLiteral("@RETURNID")).toLongLong();
    if (rows.first().rowCount() > 0 && rows.first().at(0, 0).toInt() > 1)
        throw NumberTaken();
}

void OrderSender::writeLines()
{
    // The lines are the marked rows of the listing the recalculation just read in this transaction, the one the
    // header's totals were summed from (amounts()): not read again, so the header is the sum of exactly these.
    DataSet* basket = m_dm.BasketGet;
    StoredProc* p = m_dm.SiparisDetail;
    const QDateTime today(Clock::today(), QTime(0, 0));
    const QDateTime tomorrow = today.addDays(1);
    // The base units were read with the listing already; a product without one sends 0s.
    QHash<qint64, std::pair<int, double>> units;
    for (m_units.first(); !m_units.eof(); m_units.next()) {
        const qint64 product = m_units.fieldByName(QStringLiteral("STOKID")).asLargeInt();
        if (!units.contains(product)) // the first row, as a per-product read would take
            units.insert(product, {m_units.fieldByName(QStringLiteral("BIRIMID")).asInteger(),
                                   m_units.fieldByName(QStringLiteral("KATSAYI")).asFloat()});
    }
    // The lines go as batches of calls, a round trip per batch rather than per line, inside the sending's
    // transaction: a line the database refuses rolls the whole order back.
    p->clearQueued();
    int line = 0;
    for (basket->first(); !basket->eof(); basket->next()) {
        if (basket->fieldByName(QStringLiteral("ONAY")).asInteger() != 1)
            continue;
        const QVariant stokId = basket->fieldByName(QStringLiteral("STOKID")).value();
        const auto found = units.constFind(stokId.toLongLong());
        const int unit = found != units.cend() ? found->first : 0;
        const double factor = found != units.cend() ? scaled(found->second, 3) : 0.0;

        const LineValues v = lineValues(*basket);

        OrderParams::Line l; // OZELALAN1, OZELALAN2 and ACIKLAMA go empty (NULL)
        l.SIRANO = qint16(++line);
        l.SIPFISTIP = 20;
        l.SIPFISID = qint32(m_orderId);
        l.FISTAR = today;
        l.KARTTIPI = QStringLiteral("S");
        l.KARTID = stokId.toInt();
        l.BARKODID = -1;
        l.MIKTAR = v.miktar;
        l.BIRIMID = unit;
        l.BIRIM1KATSAYI = factor;
        l.BIRIM2KATSAYI = factor;
        l.BIRIM3KATSAYI = factor;
        l.FIYAT = v.fiyat;
        l.DFIYAT = v.fiyat;
        l.DOVIZID = 1;
        l.KUR_YEREL = 1;
        l.KUR_RAPOR = 1;
        l.TUTAR = v.tutar;
        l.DTUTAR = v.tutar;
        l.KDVORANI = v.oran;
        l.KDVMATRAHI = v.matrah;
        l.KDVTUTARI = v.kdv;
        l.ISKONTO1 = v.iskonto1;
        l.ISKONTO2 = v.iskonto2;
        l.ISKONTO3 = 0;
        l.ISKONTO4 = 0;
        l.ISKONTO5 = 0;
        l.ISKONTO1TUTAR = v.isk1;
        l.ISKONTO2TUTAR = v.isk2;
        l.ISKONTO3TUTAR = 0;
        l.ISKONTO4TUTAR = 0;
        l.ISKONTO5TUTAR = 0;
        l.FISISK1TUTAR = 0;
        l.FISISK2TUTAR = 0;
        l.OTPLANID = -1;
        l.VADE_TARIHI = today;
        l.DEPOID = 1;
        l.TESLIM_ED_MIKTAR = 0;
        l.TESLIMEDILDI = 0;
        l.PLAN_TESLIM_TAR = tomorrow;
        l.RESERVE = 0;
        l.OZELGRUP1 = -1;
        l.OZELGRUP2 = -1;
        l.SUBEID = 1;
        l.YETKIKODID = -1;
        l.OWNER_STOK_ID = -1;
        l.OWNER_TREE_ID = -1;
        l.assignTo(*p);
        p->queueProc();
    }
    // The marked lines leave the basket in the last request of lines.
    p->sendQueued({m_basket.markedLinesDelete()});
}
