#pragma once

#include "toolkit/TableSource.h"

#include <vector>

class DataGrid;
class DataSet;

// The dealer's net price list ("Fiyat Listesi"): the search results as the results grid lists them
// (its filter and order), one product a row, with the list price, the dealer's two discount rates, the VAT
// rate and the net unit price without and with VAT, rounded to kuruş. A plain caption row and no footer,
// so a workshop program can import it as it stands.
class PriceList : public TableSource
{
public:
    explicit PriceList(const DataGrid& results);

    int columnCount(int level = 0) const override;
    Column column(int index, int level = 0) const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;

    // Asks where through the save dialog and writes the workbook; nothing to list is refused with a message.
    static void save(const DataGrid& results);

private:
    DataSet* m_products = nullptr;
    std::vector<int> m_rows;   // dataset rows in the grid's order
    std::vector<int> m_fields; // per column; -1 for the computed net price without VAT
    int m_net = -1;            // ISKONTOLUSU
    int m_vat = -1;            // ORAN
};
