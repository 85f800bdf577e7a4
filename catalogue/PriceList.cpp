#include "catalogue/PriceList.h"

#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "platform/Failure.h"
#include "report/TableExport.h"
#include "toolkit/NumberFormat.h"

#include <iterator>

namespace {

struct Definition {
    const char* caption;
    const char* field; // empty: the net price without VAT, worked out from the net price and the VAT rate
    int width;
    const char* pattern;
};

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

} // namespace

PriceList::PriceList(const DataGrid& results)
    : m_products(results.dataSet())
{
    if (!m_products || !m_products->isOpen())
        return;
    const GridModel* model = results.model();
    m_rows.reserve(size_t(model->dataRowCount()));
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
    const Definition& d = kColumns[index];
    return {QString::fromUtf8(d.caption), d.width, QString::fromUtf8(d.pattern), QString()};
}

int PriceList::rowCount() const
{
    return int(m_rows.size());
}

QVariant PriceList::value(int row, int column) const
{
    const int r = m_rows[size_t(row)];
    const int field = m_fields[size_t(column)];
    const bool netWithout = !*kColumns[column].field;
    if (netWithout || field == m_net) {
        // Prices as the dealer pays them: to the kuruş, the VAT taken out of the discounted price.
        const QVariant net = m_net < 0 ? QVariant() : m_products->value(r, m_net);
        if (net.isNull())
            return {};
        if (!netWithout)
            return NumberFormat::round2(net.toDouble());
        const double vat = m_vat < 0 ? 0.0 : m_products->value(r, m_vat).toDouble();
        return NumberFormat::round2(net.toDouble() / (1.0 + vat / 100.0));
    }
    return field < 0 ? QVariant() : m_products->value(r, field);
}

void PriceList::save(const DataGrid& results)
{
    const PriceList list(results);
    if (list.rowCount() == 0)
        throw Failure(QStringLiteral("Fiyat listesi için önce ürün arayın."));
    report::saveTable(list, QStringLiteral("Fiyat Listesi"), QStringLiteral("Fiyat Listesi.xlsx"));
}
