#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>

class DataSet;

// The dealer's open invoice amounts by how long they are overdue, worked out from the statement's rows. Every
// debit row (an invoice, a debit note, an opening transfer, a carried-forward debit) is an amount owed from its
// due date: the statement's average due date, or the row's own date when it has none. Every credit row (a
// payment, a credit note, a carried-forward credit) settles the owed amounts with the oldest due date first,
// whenever it was made. What is left of each owed amount goes to the bucket of its days past due on `today`.
class OverdueBuckets
{
public:
    enum Bucket { NotDue, Days1To30, Days31To60, Days61To90, Over90 };
    static constexpr int BucketCount = 5;
    // The dealer's caption of a bucket: "Vadesi Gelmemiş", "1-30 Gün", ...
    static QString caption(int bucket);

    // One statement row: `amount` above zero is owed (debit), below zero is paid or credited.
    struct Movement {
        int row = -1; // the statement's source row
        QDate date;
        QDate due; // invalid: none
        double amount = 0;
    };

    OverdueBuckets() = default;
    static OverdueBuckets compute(QList<Movement> movements, const QDate& today);
    // The rows the statement shows (its own filter applies), by the local amounts of `PVN_EKSTRE`.
    static OverdueBuckets fromStatement(const DataSet& statement, const QDate& today);

    double amount(int bucket) const { return m_amounts[size_t(bucket)]; }
    double overdueTotal() const; // every bucket but NotDue
    double openTotal() const;
    // Credit left over once every owed amount is settled (an advance payment).
    double unappliedCredit() const { return m_credit; }
    // The due date of the oldest amount still open and overdue; invalid without one.
    QDate oldestOverdueDue() const { return m_oldestOverdue; }
    // The statement's source rows still open in a bucket.
    const QList<int>& rows(int bucket) const { return m_rows[size_t(bucket)]; }
    // The bucket of the days past due; NotDue for zero or fewer.
    static int bucketOfDays(qint64 daysOverdue);

private:
    std::array<double, BucketCount> m_amounts{};
    std::array<QList<int>, BucketCount> m_rows;
    double m_credit = 0;
    QDate m_oldestOverdue;
};
