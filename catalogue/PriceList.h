#pragma once

#include "toolkit/TableSource.h"

#include <QDateTime>
#include <memory>
#include <vector>

class Connection;
class DataGrid;
class DataSet;

// The dealer's net price list ("Fiyat Listesi"): the search results as the results grid lists them
// (its filter and order), one product a row, with the list price, the dealer's two discount rates, the VAT
// rate and the net unit price without and with VAT, rounded to kuruş. Above the caption row the sheet says
// what it holds: the dealer, the search, the date, and that the search stopped at its 1,000 rows when it did.
// No footer, so a workshop program can import the rows as they stand.
class PriceList : public TableSource
{
public:
    // `search`: what the dealer searched for, as the sheet names it ("FİLTRE", or the detailed criteria).
    explicit PriceList(const DataGrid& results, const QString& search = QString());

    int columnCount(int level = 0) const override;
    Column column(int index, int level = 0) const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    QString title() const override;
    QStringList heading() const override;

    // Asks where through the save dialog and writes the workbook; nothing to list is refused with a message.
    static void save(const DataGrid& results, const QString& search = QString());

    // The lines every price list starts with: its name, the dealer and the moment it was made.
    static QStringList commonHeading(const QString& name, const QDateTime& made);

private:
    DataSet* m_products = nullptr;
    std::vector<int> m_rows;   // dataset rows in the grid's order
    std::vector<int> m_fields; // per column; -1 for the computed net price without VAT
    int m_net = -1;            // ISKONTOLUSU
    int m_vat = -1;            // ORAN
    QString m_search;
    QDateTime m_made;
};

// The price list of a whole brand or of the whole catalogue, with the same columns, in product code order.
// Read from the database a page of rows at a time as the workbook writer asks for them (rows are asked in
// order), so memory stays flat however many products there are. The net price is worked out as the search
// works it out: the list price in lira at its currency's latest rate, less the dealer group's two rates of
// the product's group, plus VAT where the price is without it.
class CataloguePriceList : public TableSource
{
public:
    // `brand`: empty for every active product. `dealerGroup`: the dealer's discount group (CARI.OZELGRUP1).
    CataloguePriceList(Connection* connection, const QString& brand, const QVariant& dealerGroup, int pageRows = 2000);
    ~CataloguePriceList() override;

    int columnCount(int level = 0) const override;
    Column column(int index, int level = 0) const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    QString title() const override;
    QStringList heading() const override;

    int pagesRead() const { return m_pages; }

    // "Fiyat Listesi" of the brand (or of everything): asks where, writes with progress and cancel, says where
    // it went. A brand without active products is refused before the save dialog.
    static void save(const QString& brand);

private:
    void readPage(int firstRow) const;

    QString m_brand;
    QVariant m_group;
    int m_pageRows;
    int m_count = 0;
    QDateTime m_made;
    std::unique_ptr<DataSet> m_page;
    std::vector<std::pair<qint64, double>> m_rates; // currency id -> latest rate
    mutable int m_pageStart = 0;
    mutable int m_pageCount = 0;
    mutable QString m_lastCode; // the last code read: the next page starts after it
    mutable int m_pages = 0;
    mutable int m_cachedRow = -1;
    mutable std::vector<QVariant> m_cached; // the columns of m_cachedRow
};
