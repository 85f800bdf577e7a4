#include "account/Statement.h"

#include "app/AppState.h"
#include "data/DataSource.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "toolkit/NumberFormat.h"

#include <QSet>
#include <QThread>

#include <memory>

const QString Statement::CarryForward = QStringLiteral(" Nakli Yekün");
const QString Statement::SalesInvoice = QStringLiteral("Yurt İçi Satış Faturası");
const QString Statement::Balance = QStringLiteral("BAKIYE");

Statement::Statement(QObject* parent)
    : QObject(parent)
{
    Connection* connection = DM->VelmData;
    EkstreTL = new StoredProc(QStringLiteral("EkstreTL"), connection, QStringLiteral("PVN_EKSTRE"), this);
    for (const char* name : {"@T1", "@T2"})
        EkstreTL->addParam(QLatin1String(name), FieldType::DateTime);
    for (const char* name : {"@CK1", "@CA1", "@CK2", "@CA2"})
        EkstreTL->addParam(QLatin1String(name), FieldType::Text, ParamDirection::Input, 500);
    EkstreTL->addParam(QStringLiteral("@DK1"), FieldType::Text, ParamDirection::Input, 10);
    for (const char* name : {"@TT1", "@TT2"})
        EkstreTL->addParam(QLatin1String(name), FieldType::DateTime);
    EkstreTL->addParam(QStringLiteral("@DK2"), FieldType::Text, ParamDirection::Input, 10);
    // The balance the grid and the reports show: the procedure's running balance leaves the carried-forward
    // total out, so while that row is shown it is added to the rows from it on. Computed in row order when
    // the result arrives, the carried total being taken from the first row's pass over the result.
    EkstreTL->addCalculatedField(Balance, FieldType::Float, [this](const RowRef& row) {
        if (row.row() == 0)
            m_carried = carriedTotal();
        const double balance = row.value(QStringLiteral("KUMULATIF")).toDouble();
        return QVariant(row.value(QStringLiteral("HAR_ID")).toLongLong() >= -1 ? balance + m_carried : balance);
    });
    EkstreTLDS = new DataSource(QStringLiteral("EkstreTLDS"), EkstreTL, this);

    FatHarEkstre = new DataSet(QStringLiteral("FatHarEkstre"), connection, DataSet::Kind::Query, this);
    FatHarEkstre->setSql(linesSql());
    for (const char* money : {"HAR_FIYAT", "HAR_TUTAR", "HAR_ISKONTOLAR_TOPLAMI", "SATIR_GENEL_TOPLAM"})
        FatHarEkstre->setDisplayFormat(QLatin1String(money), QStringLiteral("#,##0.00"));
    FatHarEkstreDs = new DataSource(QStringLiteral("FatHarEkstreDs"), FatHarEkstre, this);

    m_firma = new DataSet(QStringLiteral("Firma"), connection, DataSet::Kind::Query, this);
    m_firma->setSql(QStringLiteral("SELECT DEVIRTARIHI FROM FIRMA"));
    // The dealer's id travels as a parameter rather than spliced into the text.
    m_total = new DataSet(QStringLiteral("FaturaToplam"), connection, DataSet::Kind::Query, this);
    m_total->setSql(QStringLiteral(
        "SELECT COALESCE(SUM(GENELTOPLAM),0) FROM FATURA WHERE CARIID=:CARIID AND IPTAL=0 AND TIP IN (20,22)"));
}

QString Statement::linesSql()
{
    // The dealer's own lines only: an invoice id is no proof of whose lines they are.
    return QStringLiteral(
        "select S.*,KOD AS URUNKOD,ADI AS URUNADI FROM VW_SHM_HAREKET S\r\n"
        "LEFT JOIN STOK T ON T.ID=S.ORJINAL_STOK_ID\r\n WHERE \r\n"
        "S.HAR_BOLUM_ID IN (12600,12700) AND S.HAR_FATURA_ID=:HAR_OWNER_ID AND S.HAR_CARI_ID=:CARIID");
}

bool Statement::isInvoiceRow(const QVariant& section)
{
    return !section.isNull() && section.toLongLong() == InvoiceSection;
}

double Statement::carriedTotal() const
{
    if (!m_showCarry)
        return 0;
    const int id = EkstreTL->fieldIndex(QStringLiteral("HAR_ID"));
    const int amount = EkstreTL->fieldIndex(QStringLiteral("HAR_BAKIYE_YEREL"));
    double total = 0;
    for (int r = 0; r < EkstreTL->sourceRowCount(); ++r)
        if (EkstreTL->sourceValue(r, id).toLongLong() == -1)
            total += EkstreTL->sourceValue(r, amount).toDouble();
    return total;
}

QDate Statement::openingDate()
{
    // Read once for the window: the company's carry-over date does not move while a dealer looks at it.
    m_firma->open();
    if (m_firma->isEmpty())
        return QDate();
    return m_firma->field(0).asDateTime().date();
}

void Statement::setRetry(int attempts, int pauseMs)
{
    m_attempts = qMax(1, attempts);
    m_pauseMs = qMax(0, pauseMs);
}

void Statement::checkConnection()
{
    for (int attempt = 1;; ++attempt) {
        try {
            if (!DM->VelmData->isOpen())
                DM->VelmData->open();
            DataSet check(QStringLiteral("ConnectionCheck"), DM->VelmData);
            check.setSql(QStringLiteral("SELECT 1"));
            // The opening date the query compares with, if the window has not read it yet, rides along.
            DataSet::openAll({&check, m_firma});
            return;
        } catch (const Failure& e) {
            if (attempt >= m_attempts)
                throw Failure(QStringLiteral("Veritabanı sunucusuna ulaşılamadı (%1 deneme). Lütfen bağlantınızı "
                                             "kontrol edip tekrar deneyin.\n")
                                  .arg(attempt)
                              + e.text());
            if (m_pauseMs > 0)
                QThread::msleep(ulong(m_pauseMs));
        }
    }
}

std::pair<double, QDate> Statement::overdueToday()
{
    Statement statement;
    const QDate today = Clock::today();
    const QDate opening = statement.openingDate();
    statement.query(opening.isValid() ? opening : today, today, false);
    return {statement.overdue().overdueTotal(), statement.overdue().oldestOverdueDue()};
}

void Statement::query(const QDate& start, const QDate& end, bool secondLedger)
{
    unlinkLines();
    EkstreTL->close();
    const QVariant from = QDateTime(start, QTime(0, 0));
    const QVariant to = QDateTime(end, QTime(0, 0));
    const QString code = AppState::dealerCode();
    const QString name = AppState::dealerName();
    const QString currency = ledger(secondLedger);
    EkstreTL->setParam(QStringLiteral("@T1"), from);
    // The carry-forward row totals what came before @T2: the start, so that it and the listed movements
    // together make the whole account.
    EkstreTL->setParam(QStringLiteral("@T2"), from);
    EkstreTL->setParam(QStringLiteral("@CK1"), code);
    EkstreTL->setParam(QStringLiteral("@CA1"), name);
    EkstreTL->setParam(QStringLiteral("@CK2"), code);
    EkstreTL->setParam(QStringLiteral("@CA2"), name);
    EkstreTL->setParam(QStringLiteral("@DK1"), currency);
    EkstreTL->setParam(QStringLiteral("@TT1"), from);
    EkstreTL->setParam(QStringLiteral("@TT2"), to);
    EkstreTL->setParam(QStringLiteral("@DK2"), currency);

    // The carry-forward row shows only for a start after the opening date, read once for the window.
    const QDate opening = openingDate();
    const bool hideCarry = !opening.isValid() || start <= opening;
    m_showCarry = !hideCarry;
    m_bucket = -1;
    applyFilter();
    EkstreTL->open();
    m_queried = true;
    // From the rows the statement shows: the carry-forward row stands for what came before the start.
    m_overdue = OverdueBuckets::fromStatement(*EkstreTL, Clock::today());
}

void Statement::applyFilter()
{
    const bool hideCarry = !m_showCarry;
    if (m_bucket < 0) {
        if (hideCarry)
            EkstreTL->setFilter(
                [](const RowRef& row) { return row.value(QStringLiteral("HAR_FIS_TIPI")).toString() != CarryForward; });
        else
            EkstreTL->clearFilter();
        return;
    }
    // The bucket's rows were worked out from the rows shown, so they pass the carry-forward filter already.
    const QList<int>& rows = m_overdue.rows(m_bucket);
    auto open = std::make_shared<QSet<int>>(rows.begin(), rows.end());
    EkstreTL->setFilter([open](const RowRef& row) { return open->contains(row.row()); });
}

void Statement::showBucket(int bucket)
{
    if (!m_queried || bucket == m_bucket || bucket >= OverdueBuckets::BucketCount)
        return;
    m_bucket = bucket < 0 ? -1 : bucket;
    applyFilter();
}

double Statement::invoiceTotal()
{
    m_total->close();
    m_total->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    m_total->open();
    return m_total->isEmpty() ? 0.0 : m_total->field(0).asFloat();
}

QString Statement::invoiceTotalText(double total)
{
    return QStringLiteral("Yıl içindeki toplam fatura tutarı : ")
           + NumberFormat::formatFloat(QStringLiteral("0#.00"), total);
}

void Statement::linkLines()
{
    FatHarEkstre->setMaster(EkstreTL, QStringLiteral("HAR_OWNER_ID"), QStringLiteral("HAR_OWNER_ID"));
    m_linked = true;
    FatHarEkstre->close();
    FatHarEkstre->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    FatHarEkstre->setParam(QStringLiteral("HAR_OWNER_ID"),
                           EkstreTL->isOpen() && EkstreTL->recNo() >= 0
                               ? EkstreTL->fieldByName(QStringLiteral("HAR_OWNER_ID")).value()
                               : QVariant());
    FatHarEkstre->open();
}

void Statement::unlinkLines()
{
    FatHarEkstre->setMaster(nullptr, QString(), QString());
    m_linked = false;
}
