#include "orders/OrderSender.h"

#include "app/BasketStore.h"
#include "orders/OrderNumber.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "toolkit/NumberFormat.h"

namespace {

const QString Marked = QStringLiteral(" AND KRV_BASKET.ONAY=1");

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

void clearParams(StoredProc* p)
{
    for (const Param& param : p->params())
        if (param.direction != ParamDirection::ReturnValue)
            p->setParam(param.name, QVariant());
}

} // namespace

OrderSender::OrderSender(TDM& dm)
    : m_dm(dm)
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
    BasketStore::selectBasket(BasketStore::listingTextB(), QStringLiteral("OZELGRUP5"), m_dm);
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
    DataSet* basket = m_dm.BasketGet;
    basket->close();
    basket->setCommandText(BasketStore::listingTextB() + Marked);
    basket->setParam(QStringLiteral("CID"), m_dm.Cari->fieldByName(QStringLiteral("ID")).value());
    basket->setParam(QStringLiteral("CGI"), m_dm.Cari->fieldByName(QStringLiteral("OZELGRUP5")).asInteger());
    basket->open();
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
            BasketStore::reloadBasketWindow(m_dm);
            return sent ? Outcome::Sent : Outcome::NothingMarked;
        } catch (const NumberTaken&) {
            taken.insert(m_number);
        } catch (...) {
            // The basket is listed whole again whatever failed; the failure itself is what the dealer sees.
            try {
                BasketStore::reloadBasketWindow(m_dm);
            } catch (...) {
            }
            throw;
        }
    }
    BasketStore::reloadBasketWindow(m_dm);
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
        BasketStore::rewriteLines(m_dm);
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
    DataSet* general = &m_address; // read with the listing already
    general->first();
    const bool hasAddress = general->recordCount() > 0;
    auto address = [&](const char* field) {
        return hasAddress ? general->fieldByName(QString::fromLatin1(field)).asString() : QStringLiteral("");
    };

    const QDateTime today(Clock::today(), QTime(0, 0));
    StoredProc* p = m_dm.SiparisMaster;
    clearParams(p);
    const QVariantMap values{
        {QStringLiteral("@TIP"), 20},
        {QStringLiteral("@FISNO"), m_number},
        {QStringLiteral("@FISTAR"), today},
        {QStringLiteral("@FISSAAT"), QDateTime(QDate(1899, 12, 30), Clock::now().time())},
        {QStringLiteral("@KDVDAHIL"), 0},
        {QStringLiteral("@KDVDAHILISK"), 0},
        {QStringLiteral("@CARIID"), m_dm.Cari->fieldByName(QStringLiteral("ID")).value()},
        {QStringLiteral("@DOVIZUSETIP"), 0},
        {QStringLiteral("@VADESI"), today},
        {QStringLiteral("@OTPLANID"), -1},
        {QStringLiteral("@DEPOID"), 1},
        {QStringLiteral("@STOKTOPLAM"), a.stok},
        {QStringLiteral("@HIZMETTOPLAM"), 0},
        {QStringLiteral("@KALEMISKTOPLAM"), a.isk},
        {QStringLiteral("@KALEMKDVTOPLAM"), a.kdv},
        {QStringLiteral("@ISKORAN1"), 0},
        {QStringLiteral("@ISKTUTAR1"), 0},
        {QStringLiteral("@ISKORAN2"), 0},
        {QStringLiteral("@ISKTUTAR2"), 0},
        {QStringLiteral("@ARATOPLAM"), a.ara()},
        {QStringLiteral("@FISKDVTUTARI"), a.kdv},
        {QStringLiteral("@GENELTOPLAM"), a.genel()},
        {QStringLiteral("@KUR_RAPOR"), 1},
        {QStringLiteral("@GENELTOPLAM_RAPOR"), a.genel()},
        {QStringLiteral("@CARIADI"), m_dm.Cari->fieldByName(QStringLiteral("ADI")).asString()},
        {QStringLiteral("@ADRES1"), address("ADRES1")},
        {QStringLiteral("@ADRES2"), address("ADRES2")},
        {QStringLiteral("@ULKE"), address("ULKE")},
        {QStringLiteral("@SEHIR"), address("SEHIR")},
        {QStringLiteral("@ILCE"), address("ILCE")},
        {QStringLiteral("@POSTAKODU"), address("POSTAKODU")},
        {QStringLiteral("@VERGINO"), address("VERGINO")},
        {QStringLiteral("@VERGIDAIRESI"), address("VERGIDAIRESI")},
        {QStringLiteral("@BASILDI"), 0},
        {QStringLiteral("@DOVIZLIHARCOUNT"), 0},
        {QStringLiteral("@OZELGRUP1"), -1},
        {QStringLiteral("@OZELGRUP2"), -1},
        {QStringLiteral("@OZELALAN1"), QStringLiteral("B2B")},
        {QStringLiteral("@OZELGRUP3"), -1},
        {QStringLiteral("@OZELGRUP4"), -1},
        {QStringLiteral("@OZELGRUP5"), deliveryMethod},
        {QStringLiteral("@PLASIYERID"), -1},
        {QStringLiteral("@DOVIZID"), 1},
        {QStringLiteral("@SUBEID"), 1},
        {QStringLiteral("@YETKIKODID"), -1},
        {QStringLiteral("@ODURUMU"), 0},
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        p->setParam(it.key(), it.value());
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
    DataSet* general = &m_units; // read with the listing already; a product without a base unit sends 0s
    StoredProc* p = m_dm.SiparisDetail;
    const QDateTime today(Clock::today(), QTime(0, 0));
    const QDateTime tomorrow = today.addDays(1);
    QHash<qint64, std::pair<int, double>> units;
    for (general->first(); !general->eof(); general->next()) {
        const qint64 product = general->fieldByName(QStringLiteral("STOKID")).asLargeInt();
        if (!units.contains(product)) // the first row, as a per-product read would take
            units.insert(product, {general->fieldByName(QStringLiteral("BIRIMID")).asInteger(),
                                   general->fieldByName(QStringLiteral("KATSAYI")).asFloat()});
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

        clearParams(p);
        const QVariantMap values{
            {QStringLiteral("@SIRANO"), ++line},
            {QStringLiteral("@SIPFISTIP"), 20},
            {QStringLiteral("@SIPFISID"), m_orderId},
            {QStringLiteral("@FISTAR"), today},
            {QStringLiteral("@KARTTIPI"), QStringLiteral("S")},
            {QStringLiteral("@KARTID"), stokId},
            {QStringLiteral("@BARKODID"), -1},
            {QStringLiteral("@MIKTAR"), v.miktar},
            {QStringLiteral("@BIRIMID"), unit},
            {QStringLiteral("@BIRIM1KATSAYI"), factor},
            {QStringLiteral("@BIRIM2KATSAYI"), factor},
            {QStringLiteral("@BIRIM3KATSAYI"), factor},
            {QStringLiteral("@FIYAT"), v.fiyat},
            {QStringLiteral("@DFIYAT"), v.fiyat},
            {QStringLiteral("@DOVIZID"), 1},
            {QStringLiteral("@KUR_YEREL"), 1},
            {QStringLiteral("@KUR_RAPOR"), 1},
            {QStringLiteral("@TUTAR"), v.tutar},
            {QStringLiteral("@DTUTAR"), v.tutar},
            {QStringLiteral("@KDVORANI"), v.oran},
            {QStringLiteral("@KDVMATRAHI"), v.matrah},
            {QStringLiteral("@KDVTUTARI"), v.kdv},
            {QStringLiteral("@ISKONTO1"), v.iskonto1},
            {QStringLiteral("@ISKONTO2"), v.iskonto2},
            {QStringLiteral("@ISKONTO3"), 0},
            {QStringLiteral("@ISKONTO4"), 0},
            {QStringLiteral("@ISKONTO5"), 0},
            {QStringLiteral("@ISKONTO1TUTAR"), v.isk1},
            {QStringLiteral("@ISKONTO2TUTAR"), v.isk2},
            {QStringLiteral("@ISKONTO3TUTAR"), 0},
            {QStringLiteral("@ISKONTO4TUTAR"), 0},
            {QStringLiteral("@ISKONTO5TUTAR"), 0},
            {QStringLiteral("@FISISK1TUTAR"), 0},
            {QStringLiteral("@FISISK2TUTAR"), 0},
            {QStringLiteral("@OTPLANID"), -1},
            {QStringLiteral("@VADE_TARIHI"), today},
            {QStringLiteral("@DEPOID"), 1},
            {QStringLiteral("@TESLIM_ED_MIKTAR"), 0},
            {QStringLiteral("@TESLIMEDILDI"), 0},
            {QStringLiteral("@PLAN_TESLIM_TAR"), tomorrow},
            {QStringLiteral("@RESERVE"), 0},
            {QStringLiteral("@OZELGRUP1"), -1},
            {QStringLiteral("@OZELGRUP2"), -1},
            {QStringLiteral("@SUBEID"), 1},
            {QStringLiteral("@YETKIKODID"), -1},
            {QStringLiteral("@OWNER_STOK_ID"), -1},
            {QStringLiteral("@OWNER_TREE_ID"), -1},
        };
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            p->setParam(it.key(), it.value());
        p->queueProc();
    }
    // The marked lines leave the basket in the last request of lines.
    p->sendQueued({BasketStore::markedLinesDelete(m_dm)});
}
