/*
 * Ages the dealer's open debit amounts. compute adds all credits into one pool, sorts the debits
 * by due date and lets the pool settle them oldest first. It then puts each remainder into a
 * bucket by its days past due. fromStatement feeds compute from the rows a statement DataSet
 * shows, and the totals and accessors read the arrays that compute filled.
 */
#include "account/OverdueBuckets.h"

#include "data/DataSet.h"

#include <algorithm>
#include <cmath>

namespace {

// Amounts are lira with kuruş: what is left under half a kuruş is settled, not a floating-point remainder.
constexpr double Settled = 0.005;

} // namespace

QString OverdueBuckets::caption(int bucket)
{
    switch (bucket) {
    case NotDue: return QStringLiteral("Vadesi Gelmemiş");
    case Days1To30: return QStringLiteral("1-30 Gün");
    case Days31To60: return QStringLiteral("31-60 Gün");
    case Days61To90: return QStringLiteral("61-90 Gün");
    case Over90: return QStringLiteral("90 Gün Üzeri");
    }
    return QString();
}

// Day 30 is still Days1To30 and day 31 starts Days31To60; a due date of today or later gives
// NotDue.
int OverdueBuckets::bucketOfDays(qint64 days)
{
    if (days <= 0)
        return NotDue;
    if (days <= 30)
        return Days1To30;
    if (days <= 60)
        return Days31To60;
    if (days <= 90)
        return Days61To90;
    return Over90;
}

OverdueBuckets OverdueBuckets::compute(QList<Movement> movements, const QDate& today)
{
    OverdueBuckets out;
    double credit = 0;
    QList<Movement> owed;
    owed.reserve(movements.size());
    for (Movement& m : movements) {
        if (m.amount < 0) {
            // Credits are pooled whatever their date, so a late payment still settles the oldest
            // debt.
            credit -= m.amount;
        } else if (m.amount > 0) {
            if (!m.due.isValid())
                m.due = m.date;
            owed << m;
        }
    }
    // Oldest due first; rows of one due date in statement order.
    std::stable_sort(owed.begin(), owed.end(), [](const Movement& a, const Movement& b) {
        if (a.due != b.due)
            return a.due < b.due;
        return a.row < b.row;
    });
    // With 150 of credit, 100 due 40 days ago and 80 due 10 days ago: the 100 is fully paid and 30
    // stays open in Days1To30.
    for (const Movement& m : owed) {
        const double paid = std::min(credit, m.amount);
        credit -= paid;
        const double open = m.amount - paid;
        if (open < Settled)
            continue;
        const int bucket = bucketOfDays(m.due.isValid() ? m.due.daysTo(today) : 0);
        out.m_amounts[size_t(bucket)] += open;
        out.m_rows[size_t(bucket)] << m.row;
        // Rows are visited oldest due first, so the first overdue remainder is the oldest.
        if (bucket != NotDue && !out.m_oldestOverdue.isValid())
            out.m_oldestOverdue = m.due;
    }
    // A leftover below half a kuruş counts as no advance.
    out.m_credit = credit < Settled ? 0.0 : credit;
    return out;
}

OverdueBuckets OverdueBuckets::fromStatement(const DataSet& statement, const QDate& today)
{
    QList<Movement> movements;
    if (!statement.isOpen())
        return OverdueBuckets();
    const int date = statement.fieldIndex(QStringLiteral("HAR_ISLEM_TARIHI"));
    const int due = statement.fieldIndex(QStringLiteral("FAT_ORTALAMA_VADE"));
    const int amount = statement.fieldIndex(QStringLiteral("HAR_BAKIYE_YEREL"));
    // If any of the three columns is missing, the buckets stay empty.
    if (date < 0 || due < 0 || amount < 0)
        return OverdueBuckets();
    const int count = statement.recordCount();
    movements.reserve(count);
    for (int r = 0; r < count; ++r) {
        // sourceRow maps the shown row to the underlying one, so the filter decides which rows
        // count while the stored row numbers refer to the source.
        const int source = statement.sourceRow(r);
        const double value = statement.sourceValue(source, amount).toDouble();
        if (value == 0)
            continue; // neither owed nor paid: its dates need not be read
        Movement m;
        m.row = source;
        m.amount = value;
        m.date = statement.sourceValue(source, date).toDate();
        m.due = statement.sourceValue(source, due).toDate();
        movements << m;
    }
    return compute(std::move(movements), today);
}

double OverdueBuckets::overdueTotal() const
{
    double total = 0;
    for (int b = Days1To30; b < BucketCount; ++b)
        total += m_amounts[size_t(b)];
    return total;
}

double OverdueBuckets::openTotal() const
{
    return m_amounts[NotDue] + overdueTotal();
}
