/*
 * Two table sources that feed `report::saveTable` with the same 14 price list columns. `PriceList`
 * takes the rows the results grid shows, in the grid's order, from an already open dataset.
 * `CataloguePriceList` counts the products of a brand or the whole catalogue up front and then
 * reads them from the database in pages ordered by code, keeping only one page and one computed
 * row at a time. Both share the `kColumns` table, the kuruş rounding in `netPrice`, and the
 * heading lines from `commonHeading`.
 */
#include "catalogue/PriceList.h"

#include "app/AppState.h"
#include "catalogue/SearchQuery.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "report/TableExport.h"
#include "toolkit/NumberFormat.h"

#include <QLocale>
#include <iterator>

namespace {

struct Definition {
    const char* caption;
    // For example, a net price of 118.00 at 18 % VAT gives 100.00 without VAT and 118.00 with it.
    const char* field; // empty: the net price without VAT, worked out from the net price and the VAT rate
    int width;
    const char* pattern;
};

// The positions of the two net price entries are fixed by `NetWithoutVat` (12) and `NetWithVat`
// (13), so inserting or moving a column means updating those constants too.
const Definition kColumns[] = {
    {"Ürün Kodu", "KOD", 150, ""},
    {"Ürün Adı", "ADI", 320, ""},
    {"Oem No", "OZELALAN1", 120, ""},
    {"Oem No 2", "OZELALAN6", 120, ""},
    {"Marka", "MARKA", 130, ""},
    {"Birim", "BIRIM", 60, ""},
    {"Liste Fiyatı", "FIYATI", 100, "#,##0.00"},
    {"Döviz", "SEMBOL", 50, ""},
    {"Liste Fiyatı (TL)", "DOVIZLITL", 120, "#,##0.00"},
    {"1. İskonto Oranı %", "ISKONTO", 135, "#,##0.00"},
    {"2. İskonto Oranı %", "ISKONTO2", 135, "#,##0.00"},
    {"KDV Oranı %", "ORAN", 90, "#,##0.00"},
    {"Net Fiyat (KDV Hariç)", "", 150, "#,##0.00"},
    {"Net Fiyat (KDV Dahil)", "ISKONTOLUSU", 150, "#,##0.00"},
};

constexpr int NetWithoutVat = 12;
constexpr int NetWithVat = 13;

QString turkishCount(int n)
{
    // Counts use Turkish digit grouping, so 1000 becomes "1.000".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n);
}

// The two net prices of a row, as the dealer pays: to the kuruş, the VAT taken out of the discounted price.
QVariant netPrice(const QVariant& net, const QVariant& vat, bool withVat)
{
    // A missing net price leaves both net columns empty rather than showing 0.
    if (net.isNull())
        return {};
    if (withVat)
        return NumberFormat::round2(net.toDouble());
    return NumberFormat::round2(net.toDouble() / (1.0 + vat.toDouble() / 100.0));
}

TableSource::Column columnOf(int index)
{
    const Definition& d = kColumns[index];
    // The fourth member of the column is left empty for every column.
    return {QString::fromUtf8(d.caption), d.width, QString::fromUtf8(d.pattern), QString()};
}

} // namespace

QStringList PriceList::commonHeading(const QString& name, const QDateTime& made)
{
    QStringList out{name};
    // A tool or a benchmark has no dealer logged in: the sheet then names none.
    if (DM && DM->Cari && DM->Cari->isOpen() && DM->Cari->recordCount() > 0)
        out << QStringLiteral("Bayi: ") + AppState::dealerCode() + QStringLiteral(" - ") + AppState::dealerName();
    out << QStringLiteral("Tarih: ") + made.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return out;
}

PriceList::PriceList(const DataGrid& results, const QString& search)
    : m_products(results.dataSet())
    , m_search(search)
    , m_made(Clock::now())
{
    // Without an open dataset the list has no rows, so `save` refuses it.
    if (!m_products || !m_products->isOpen())
        return;
    const GridModel* model = results.model();
    m_rows.reserve(size_t(model->dataRowCount()));
    // The loop walks the grid's visible rows, skipping those with no dataset row (`dataRow < 0`),
    // so the grid's filter and sort order carry over.
    for (int v = 0; v < model->rowCount(); ++v)
        if (const int row = model->dataRow(v); row >= 0)
            m_rows.push_back(row);
    for (const Definition& d : kColumns)
        m_fields.push_back(*d.field ? m_products->fieldIndex(QString::fromUtf8(d.field)) : -1);
    m_net = m_products->fieldIndex(QStringLiteral("ISKONTOLUSU"));
    m_vat = m_products->fieldIndex(QStringLiteral("ORAN"));
}

int PriceList::columnCount(int level) const
{
    return level == 0 ? int(std::size(kColumns)) : 0;
}

TableSource::Column PriceList::column(int index, int) const
{
    return columnOf(index);
}

QString PriceList::title() const
{
    return QStringLiteral("Fiyat Listesi");
}

QStringList PriceList::heading() const
{
    QStringList out = commonHeading(QStringLiteral("Fiyat Listesi"), m_made);
    // The search line goes second, right after the list name and before the dealer.
    if (!m_search.isEmpty())
        out.insert(1, QStringLiteral("Arama: ") + m_search);
    const int found = m_products && m_products->isOpen() ? m_products->recordCount() : 0;
    // A result count at the search cap means the search may have stopped early.
    if (found >= SearchQuery::ResultCap)
        out << QStringLiteral("Arama sonucu en iyi eşleşen ilk %1 ürünle sınırlıdır; aramaya uyan başka ürünler de "
                              "olabilir.")
                   .arg(turkishCount(SearchQuery::ResultCap));
    // For example, 250 products found with 40 shown after the grid's filter gives "250 üründen 40
    // ürün".
    if (rowCount() < found)
        out << QStringLiteral("Tablo süzgeciyle arama sonucundaki %1 üründen %2 ürün listelendi.")
                   .arg(turkishCount(found), turkishCount(rowCount()));
    return out;
}

int PriceList::rowCount() const
{
    return int(m_rows.size());
}

QVariant PriceList::value(int row, int column) const
{
    const int r = m_rows[size_t(row)];
    const int field = m_fields[size_t(column)];
    // Both net columns are worked out from `ISKONTOLUSU` and `ORAN`, so the field index stored for
    // `NetWithVat` is never read here.
    if (column == NetWithoutVat || column == NetWithVat)
        return netPrice(m_net < 0 ? QVariant() : m_products->value(r, m_net),
                        m_vat < 0 ? QVariant() : m_products->value(r, m_vat), column == NetWithVat);
    return field < 0 ? QVariant() : m_products->value(r, field);
}

void PriceList::save(const DataGrid& results, const QString& search)
{
    const PriceList list(results, search);
    // The `Failure` reaches the caller before any save dialog opens.
    if (list.rowCount() == 0)
        throw Failure(QStringLiteral("Fiyat listesi için önce ürün arayın."));
    report::saveTable(list, QStringLiteral("Fiyat Listesi"), QStringLiteral("Fiyat Listesi.xlsx"));
}

// ---------------------------------------------------------------- a whole brand or the whole catalogue

namespace {

// Active products, by code; `:MARKA` empty for all. The same joins as the search's product rows.
const QString CatalogueFrom = QStringLiteral(
    "FROM STOK S\r\n"
    "LEFT JOIN STK_FIYAT F ON F.ID=(SELECT TOP 1 P.ID FROM STK_FIYAT P WHERE P.STOKID=S.ID AND P.TIP='S' AND "
    "P.DEFFIYAT=1 ORDER BY P.ID)\r\n"
    "LEFT JOIN DOVIZ D ON D.ID=F.DOVIZID\r\n"
    "LEFT JOIN KDV K ON K.ID=S.KDVID\r\n"
    "LEFT JOIN GRUP GM ON GM.ID=S.OZELGRUP1\r\n"
    "LEFT JOIN GRUP GB ON GB.ID=(SELECT TOP 1 B.BIRIMID FROM STK_BIRIM B WHERE B.STOKID=S.ID AND B.SIRANO=0 "
    "ORDER BY B.ID)\r\n"
    "LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=S.OZELGRUP8 AND I.CARIGRUPID=:CGI\r\n"
    "WHERE COALESCE(S.AKTIF,1)<>0 AND (:MARKA='' OR GM.IZAH=:MARKA)");

// Page columns, in this order.
enum PageField { Kod, Adi, Oem1, Oem6, Marka, Birim, Fiyat, Sembol, DovizId, KdvDahil, Iskonto1, Iskonto2, Oran };

} // namespace

CataloguePriceList::CataloguePriceList(Connection* connection, const QString& brand, const QVariant& dealerGroup,
                                       int pageRows)
    : m_brand(brand)
    , m_group(dealerGroup)
    , m_pageRows(pageRows)
    , m_made(Clock::now())
    , m_page(std::make_unique<DataSet>(QStringLiteral("FiyatListesi"), connection))
{
    // Each currency's latest rate is read once, and only positive rates are kept. A currency with
    // no kept rate later gives empty lira and net prices.
    DataSet rates(QStringLiteral("FiyatListesiKur"), connection);
    rates.setSql(QStringLiteral("SELECT D.ID, (SELECT TOP 1 K.KURVALUE FROM KURGIRIS K WHERE K.DOVIZID=D.ID "
                                "ORDER BY K.TARIH DESC, K.ID DESC) AS KUR FROM DOVIZ D"));
    rates.open();
    for (int r = 0; r < rates.recordCount(); ++r)
        if (const QVariant rate = rates.value(r, 1); !rate.isNull() && rate.toDouble() > 0)
            m_rates.emplace_back(rates.value(r, 0).toLongLong(), rate.toDouble());

    DataSet count(QStringLiteral("FiyatListesiSayi"), connection);
    // The count uses the same FROM and parameters as the pages, so `rowCount` agrees with what the
    // pages return unless the data changes in between.
    count.setSql(QStringLiteral("SELECT COUNT(*) AS N\r\n") + CatalogueFrom);
    count.setParam(QStringLiteral("CGI"), m_group);
    count.setParam(QStringLiteral("MARKA"), m_brand);
    count.open();
    m_count = count.recordCount() > 0 ? count.value(0, 0).toInt() : 0;

    // The page query uses `TOP pageRows` rows after `:SONKOD` in code order. Each page continues
    // from the last code of the page before instead of using an offset.
    m_page->setSql(QStringLiteral("SELECT TOP %1 S.KOD, S.ADI, S.OZELALAN1, S.OZELALAN6, GM.IZAH AS MARKA, "
                                  "GB.IZAH AS BIRIM, F.FIYAT, D.SEMBOL, F.DOVIZID, F.KDVDAHIL, "
                                  "COALESCE(I.ISKONTO1,0) AS ISKONTO, COALESCE(I.ISKONTO2,0) AS ISKONTO2, K.ORAN\r\n")
                       .arg(m_pageRows)
                   + CatalogueFrom + QStringLiteral(" AND S.KOD>:SONKOD\r\nORDER BY S.KOD"));
}

CataloguePriceList::~CataloguePriceList() = default;

int CataloguePriceList::columnCount(int level) const
{
    return level == 0 ? int(std::size(kColumns)) : 0;
}

TableSource::Column CataloguePriceList::column(int index, int) const
{
    return columnOf(index);
}

int CataloguePriceList::rowCount() const
{
    return m_count;
}

QString CataloguePriceList::title() const
{
    return m_brand.isEmpty() ? QStringLiteral("Fiyat Listesi - Tüm Ürünler")
                             : QStringLiteral("Fiyat Listesi - ") + m_brand;
}

QStringList CataloguePriceList::heading() const
{
    return PriceList::commonHeading(m_brand.isEmpty() ? QStringLiteral("Fiyat Listesi: bütün ürünler")
                                                      : QStringLiteral("Fiyat Listesi: ") + m_brand
                                                            + QStringLiteral(" markasının bütün ürünleri"),
                                    m_made)
           << QStringLiteral("%1 ürün").arg(turkishCount(m_count));
}

void CataloguePriceList::readPage(int firstRow) const
{
    // The writer asks for the rows in order: each page starts after the last code of the one before.
    if (firstRow == 0)
        m_lastCode.clear();
    m_page->close();
    m_page->setParam(QStringLiteral("CGI"), m_group);
    m_page->setParam(QStringLiteral("MARKA"), m_brand);
    m_page->setParam(QStringLiteral("SONKOD"), m_lastCode);
    m_page->open();
    ++m_pages;
    m_pageStart = firstRow;
    m_pageCount = m_page->recordCount();
    // An empty page keeps the previous last code.
    if (m_pageCount > 0)
        m_lastCode = m_page->value(m_pageCount - 1, Kod).toString();
}

QVariant CataloguePriceList::value(int row, int column) const
{
    // The writer asks for one column at a time, so all 14 values of a row are computed once and
    // served from `m_cached` until another row is asked for.
    if (row != m_cachedRow) {
        // Going back to an earlier row starts over from the first page.
        if (m_pages == 0 || row < m_pageStart)
            readPage(0); // a writer reads in order: this only starts again
        // This step moves forward page by page. For example, with 2000-row pages, row 4500 reads
        // the pages that start at 0, 2000 and 4000, and finds its row at offset 500 in the last
        // one.
        while (row >= m_pageStart + m_pageCount) {
            // A page with fewer rows than `m_pageRows` was the last one, so rows past it come back
            // empty.
            if (m_pageCount < m_pageRows)
                return {}; // the last page was short: fewer products now than counted
            readPage(m_pageStart + m_pageCount);
        }
        const int r = row - m_pageStart;
        const auto v = [&](int field) { return m_page->value(r, field); };
        const QVariant price = v(Fiyat);
        const qint64 currency = v(DovizId).toLongLong(); // 1 is the lira; NULL and -1 mean none, so lira too
        // Currencies above 1 start at rate 0 and keep it unless `m_rates` lists them.
        double rate = currency <= 1 ? 1.0 : 0.0;
        for (const auto& [id, value] : m_rates)
            if (id == currency)
                rate = value;
        QVariant lira, net;
        if (!price.isNull() && rate > 0) {
            lira = price.toDouble() * rate;
            // A price marked VAT-inclusive, or with no mark, already holds VAT; otherwise VAT is
            // added.
            const double vatFactor =
                v(KdvDahil).isNull() || v(KdvDahil).toBool() ? 1.0 : 1.0 + v(Oran).toDouble() / 100.0;
            // For example, 100 lira with discounts of 10 % and 5 %, no VAT included and 20 % VAT
            // gives 100 × 0.9 × 0.95 × 1.2 = 102.60 with VAT, and 85.50 without it after
            // `netPrice`.
            net = lira.toDouble() * (1.0 - v(Iskonto1).toDouble() / 100.0) * (1.0 - v(Iskonto2).toDouble() / 100.0)
                  * vatFactor;
        }
        m_cached = {v(Kod),
                    v(Adi),
                    v(Oem1),
                    v(Oem6),
                    v(Marka),
                    v(Birim),
                    price,
                    v(Sembol),
                    lira,
                    v(Iskonto1),
                    v(Iskonto2),
                    v(Oran),
                    netPrice(net, v(Oran), false),
                    netPrice(net, v(Oran), true)};
        m_cachedRow = row;
    }
    return m_cached[size_t(column)];
}

void CataloguePriceList::save(const QString& brand)
{
    // The list reads through the data module's `VelmData` connection with the dealer's first group
    // as the discount group.
    const CataloguePriceList list(DM->VelmData, brand, AppState::dealerGroup1());
    if (list.rowCount() == 0)
        throw Failure(brand.isEmpty() ? QStringLiteral("Listelenecek ürün yok.")
                                      : QStringLiteral("%1 markasının listelenecek ürünü yok.").arg(brand));
    // The suggested file name comes from the title, which names the brand or all products.
    report::saveTable(list, QStringLiteral("Fiyat Listesi"), report::suggestedFileName(list.title()));
}
