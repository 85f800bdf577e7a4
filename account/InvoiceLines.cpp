/*
 * Loads invoice lines for many statement rows with one query per batch of owner ids, instead of
 * one per row. load runs each batch, keeps every DataSet and indexes each record by HAR_FATURA_ID
 * as a (batch, row) pair. StatementRows::select then points InvoiceLines at an invoice row's owner
 * through setOwner, and rowCount and value read through that owner's pairs. Each load replaces
 * everything read before.
 */
#include "account/InvoiceLines.h"

#include "account/Statement.h"
#include "data/DataSet.h"

#include <QSet>

InvoiceLines::InvoiceLines(Connection* connection, const QVariant& dealerId, int batchSize)
    : m_connection(connection)
    , m_dealerId(dealerId)
    , m_batchSize(qMax(1, batchSize))
{
}

InvoiceLines::~InvoiceLines() = default;

void InvoiceLines::load(const QVector<QVariant>& ownerIds)
{
    m_batches.clear();
    m_byOwner.clear();
    // m_current points into m_byOwner, so it is dropped before that hash is cleared.
    m_current = nullptr;
    m_queries = 0;

    QVector<qint64> ids;
    QSet<qint64> seen;
    for (const QVariant& v : ownerIds) {
        if (v.isNull())
            continue;
        const qint64 id = v.toLongLong();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    if (ids.isEmpty())
        return;

    // One text for every batch: the ids are parameters, a short last batch is padded with nulls.
    QString in;
    // For a batch size of 3 this builds ":I0,:I1,:I2".
    for (int i = 0; i < m_batchSize; ++i)
        in += (i ? QStringLiteral(",:I") : QStringLiteral(":I")) + QString::number(i);
    QString sql = Statement::linesSql();
    // Swaps the single-invoice condition of the lines query for the IN list; the selected columns
    // stay those of that query.
    sql.replace(QStringLiteral("S.HAR_FATURA_ID=:HAR_OWNER_ID"), QStringLiteral("S.HAR_FATURA_ID IN (") + in + u')');

    // With 1203 ids and a size of 500 this opens three batches; the last binds 203 ids, and I203
    // to I499 are null.
    for (qsizetype from = 0; from < ids.size(); from += m_batchSize) {
        auto batch = std::make_unique<DataSet>(QStringLiteral("FatHarEkstreToplu"), m_connection);
        batch->setSql(sql);
        batch->setParam(QStringLiteral("CARIID"), m_dealerId);
        for (int i = 0; i < m_batchSize; ++i) {
            const qsizetype at = from + i;
            batch->setParam(QStringLiteral("I") + QString::number(i), at < ids.size() ? QVariant(ids[at]) : QVariant());
        }
        batch->open();
        ++m_queries;
        const int owner = batch->fieldIndex(QStringLiteral("HAR_FATURA_ID"));
        const int index = int(m_batches.size());
        for (int r = 0; r < batch->recordCount(); ++r)
            m_byOwner[batch->value(r, owner).toLongLong()].append({index, r});
        m_batches.push_back(std::move(batch));
    }
}

void InvoiceLines::setOwner(const QVariant& ownerId)
{
    if (ownerId.isNull()) {
        m_current = nullptr;
        return;
    }
    const auto it = m_byOwner.constFind(ownerId.toLongLong());
    // An owner with no lines, or one never loaded, leaves no current owner, so rowCount is 0.
    m_current = it == m_byOwner.constEnd() ? nullptr : &it.value();
}

int InvoiceLines::rowCount() const
{
    return m_current ? int(m_current->size()) : 0;
}

int InvoiceLines::fieldIndex(const QString& name) const
{
    // Every batch runs the same SQL text, so the first one's column indexes hold for all.
    return m_batches.empty() ? -1 : m_batches.front()->fieldIndex(name);
}

QVariant InvoiceLines::value(int row, int field) const
{
    if (!m_current || row < 0 || row >= m_current->size())
        return QVariant();
    const At& at = (*m_current)[row];
    return m_batches[size_t(at.batch)]->value(at.row, field);
}

StatementRows::StatementRows(DataSet* rows, InvoiceLines* lines)
    : m_rows(rows)
    , m_lines(lines)
    , m_owner(rows->fieldIndex(QStringLiteral("HAR_OWNER_ID")))
    , m_section(rows->fieldIndex(QStringLiteral("HAR_OWN_BOLUM_ID")))
{
}

int StatementRows::rowCount() const
{
    return m_rows->isOpen() ? m_rows->recordCount() : 0;
}

int StatementRows::fieldIndex(const QString& name) const
{
    return m_rows->fieldIndex(name);
}

QVariant StatementRows::value(int row, int field) const
{
    return m_rows->value(row, field);
}

void StatementRows::select(int row)
{
    if (!m_lines)
        return;
    // Without either column, the row counts as not an invoice, so the lines go empty instead of
    // showing a stale invoice.
    const bool invoice = m_owner >= 0 && m_section >= 0 && Statement::isInvoiceRow(m_rows->value(row, m_section));
    m_lines->setOwner(invoice ? m_rows->value(row, m_owner) : QVariant());
}
