#pragma once

#include "account/OverdueBuckets.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <utility>

class DataSet;
class DataSource;
class StoredProc;

// The logged-in dealer's account statement: `PVN_EKSTRE` between two dates in one ledger ("TL", or "TL2"
// while the window's "G" marker is shown) into `EkstreTL`, the carry-forward row hidden while the start date
// is not after the company's opening date, the invoice total of the status bar, and the invoice lines
// `FatHarEkstre` of the current statement row (linked to `EkstreTL` on `HAR_OWNER_ID` while the invoice
// detail window is open). Every dataset is its own, on the data module's connection.
class Statement : public QObject
{
    Q_OBJECT
public:
    explicit Statement(QObject* parent = nullptr);

    static const QString CarryForward; // " Nakli Yekün"
    static const QString SalesInvoice; // "Yurt İçi Satış Faturası"
    // The calculated field of the shown running balance: `KUMULATIF`, plus the carried-forward total on the
    // rows from the carry-forward row on while that row is shown, so the last row is the dealer's balance.
    static const QString Balance; // "BAKIYE"

    // The ERP's invoice section: only rows of it have invoice lines (`HAR_OWNER_ID` is the invoice id).
    static constexpr int InvoiceSection = 12700;
    static bool isInvoiceRow(const QVariant& section);

    // FIRMA.DEVIRTARIHI: the default start date and the bound of the carry-forward filter; read once, by the
    // first call or with the first connection check.
    QDate openingDate();

    // The connection check before a query: connects when needed and runs "SELECT 1" on a dataset of its own
    // (with the opening date when it is not read yet), trying `attempts` times with `pauseMs` between tries;
    // then gives up with a Failure saying the server cannot be reached.
    void checkConnection();
    void setRetry(int attempts, int pauseMs);

    // Unlinks the invoice lines, runs the statement and applies the carry-forward filter.
    void query(const QDate& start, const QDate& end, bool secondLedger);
    bool queried() const { return m_queried; }
    static QString ledger(bool secondLedger) { return secondLedger ? QStringLiteral("TL2") : QStringLiteral("TL"); }

    // The open invoice amounts by days overdue, worked out from the rows of the last query as of the day it ran.
    const OverdueBuckets& overdue() const { return m_overdue; }
    // The overdue total and its oldest due date of the statement the window shows first: the TL ledger from
    // the company's opening date (today when there is none) to today.
    static std::pair<double, QDate> overdueToday();
    // Shows only the rows still open in one bucket (`OverdueBuckets::Bucket`), or every row again with -1.
    void showBucket(int bucket);
    int shownBucket() const { return m_bucket; }

    // The dealer's uncancelled invoices of types 20 and 22, whatever the dates; and its status-bar text.
    double invoiceTotal();
    static QString invoiceTotalText(double total);

    // The invoice lines follow the current statement row while linked; unlinked they keep the last invoice.
    void linkLines();
    void unlinkLines();
    bool linesLinked() const { return m_linked; }

    StoredProc* EkstreTL;
    DataSource* EkstreTLDS;
    DataSet* FatHarEkstre;
    DataSource* FatHarEkstreDs;

    // The lines of one invoice (`HAR_OWNER_ID`) of one dealer (`CARIID`).
    static QString linesSql();

private:
    double carriedTotal() const;
    void applyFilter();

    DataSet* m_firma;
    DataSet* m_total;
    int m_attempts = 3;
    int m_pauseMs = 1000;
    bool m_queried = false;
    bool m_linked = false;
    bool m_showCarry = false;
    double m_carried = 0;
    OverdueBuckets m_overdue;
    int m_bucket = -1;
};
