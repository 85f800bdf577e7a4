#pragma once

#include "report/ReportSource.h"

#include <QHash>
#include <QObject>
#include <QVector>
#include <memory>
#include <vector>

class Connection;
class DataSet;

// The invoice lines of many statement rows at once, for the detailed statement: the lines query of
// `FatHarEkstre` asked for a batch of invoice ids at a time instead of once per row, and the lines kept by
// invoice id. Only the given dealer's lines are read. As a report source it lists the lines of the invoice
// chosen with `setOwner`, in the order the one-invoice query gives them.
class InvoiceLines : public ReportSource
{
public:
    InvoiceLines(Connection* connection, const QVariant& dealerId, int batchSize = 500);
    ~InvoiceLines() override;

    // Reads the lines of these invoice ids (duplicates and nulls are skipped).
    void load(const QVector<QVariant>& ownerIds);
    int queries() const { return m_queries; }

    void setOwner(const QVariant& ownerId);

    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;

private:
    struct At {
        int batch;
        int row;
    };
    Connection* m_connection;
    QVariant m_dealerId;
    int m_batchSize;
    int m_queries = 0;
    std::vector<std::unique_ptr<DataSet>> m_batches;
    QHash<qint64, QVector<At>> m_byOwner;
    const QVector<At>* m_current = nullptr;
};

// The statement rows as the report's master: the rows the grid holds (after the carry-forward filter), in
// the procedure's order. Choosing an invoice row points the invoice lines, when given, at its
// `HAR_OWNER_ID`; any other row has none (its owner id names a receipt, a transfer, or nothing). The
// statement's own current row stays where the dealer left it.
class StatementRows : public ReportSource
{
public:
    StatementRows(DataSet* rows, InvoiceLines* lines);
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    void select(int row) override;

private:
    DataSet* m_rows;
    InvoiceLines* m_lines;
    int m_owner;
    int m_section;
};
