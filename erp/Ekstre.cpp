/*
 * Runs the PVN_EKSTRE procedure over SQLite and describes its fixed 166-column result: KUMULATIF,
 * a block of movement columns, the account card block and a short tail. pvnEkstre sends one query
 * over VW_CARI_HAREKET joined to VW_CARI_KART and reads it in a single pass. During that pass it
 * adds up carry-forward totals and keeps the listed movements in a compact cell store. It then
 * collapses identical negative-HAR_ID rows, builds the running balance from prefix sums and writes
 * the rows out. ekstreColumns and cariKartViewSql come from the same column tables, so the result
 * header and the view stay in step. registerEkstreProcedures must run before the procedure can be
 * called by name.
 */
#include "erp/Ekstre.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>

#include <sqlite3.h>

namespace erp {

namespace {

// One-letter aliases for FieldType keep each table entry short; appendTyped and the select builder
// compare column types against them.
constexpr FieldType I = FieldType::Integer;
constexpr FieldType F = FieldType::Float;
constexpr FieldType T = FieldType::Text;
constexpr FieldType D = FieldType::DateTime;
constexpr FieldType B = FieldType::Blob;

// Movement columns that the statement reads from VW_CARI_HAREKET, in result order after KUMULATIF.
const EkstreColumn MovementColumns[] = {
    {"HAR_ID", I},
    {"HAR_CARI_ID", I},
    {"HAR_OWNER_ID", I},
    {"HAR_OWN_BOLUM_ID", I},
    {"HAR_FIS_TIPI_INDEX", I},
    {"HAR_FIS_TIPI", T},
    {"HAR_ISLEM_TIPI_INDEX", I},
    {"HAR_ISLEM_TIPI", T},
    {"HAR_EVRAK_NO", T},
    {"HAR_ISLEM_TARIHI", D},
    {"FAT_ORTALAMA_VADE", D},
    {"FAT_ORTALAMA_GUN", I},
    {"HAR_IZAH", T},
    {"HAR_OZEL_ALAN_01", T},
    {"HAR_OZEL_ALAN_02", T},
    {"HAR_OZEL_ALAN_03", T},
    {"HAR_OZEL_ALAN_04", T},
    {"HAR_OZEL_ALAN_05", T},
    {"HAR_OZEL_GRUP_01", T},
    {"HAR_OZEL_GRUP_02", T},
    {"HAR_OZEL_GRUP_03", T},
    {"HAR_OZEL_GRUP_04", T},
    {"HAR_OZEL_GRUP_05", T},
    {"HAR_DOVIZ_ID", I},
    {"HAR_DOVIZ_KODU", T},
    {"HAR_YEREL_KUR", F},
    {"HAR_RAPOR_KUR", F},
    {"HAR_TUTAR", F},
    {"HAR_TUTAR_BORC", F},
    {"HAR_TUTAR_ALACAK", F},
    {"HAR_BAKIYE", F},
    {"HAR_TUTAR_YEREL", F},
    {"HAR_TUTAR_BORC_YEREL", F},
    {"HAR_TUTAR_ALACAK_YEREL", F},
    {"HAR_BAKIYE_YEREL", F},
    {"HAR_TUTAR_RAPOR", F},
    {"HAR_TUTAR_BORC_RAPOR", F},
    {"HAR_TUTAR_ALACAK_RAPOR", F},
    {"HAR_BAKIYE_RAPOR", F},
};

// The dealer card in the ERP's account-card layout; only ID, KODU and ADI carry values here.
const EkstreColumn CardColumns[] = {
    {"ID", I},
    {"KODU", T},
    {"ADI", T},
    {"DURUMU_INDEX", I},
    {"DURUMU", T},
    {"TIPI_INDEX", I},
    {"TIPI", T},
    {"VERGI_DAIRESI", T},
    {"VERGI_NUMARASI", T},
    {"ALIS_ODEME_PLANI_ID", I},
    {"ALIS_ODEME_PLANI", T},
    {"SATIS_ODEME_PLANI_ID", I},
    {"SATIS_ODEME_PLANI", T},
    {"ISKONTO_ORANI", F},
    {"ALIS_KUR_YERI_ID", I},
    {"ALIS_KUR_YERI", T},
    {"SATIS_KUR_YERI_ID", I},
    {"SATIS_KUR_YERI", T},
    {"PARA_BIRIMI_ID", I},
    {"PARA_BIRIMI", T},
    {"ALIS_FIYAT_GRUBU_ID", I},
    {"ALIS_FIYAT_GRUBU", T},
    {"SATIS_FIYAT_GRUBU_ID", I},
    {"SATIS_FIYAT_GRUBU", T},
    {"MUTABAKAT_TARIHI", D},
    {"IRSALIYEDE_FATURA_ADRESI_INDEDX", I},
    {"IRSALIYEDE_FATURA_ADRESI_KULLAN", T},
    {"ACIK_HESAP_LIMITI", F},
    {"ACIK_HESAP_LIMIT_ASIMI_INDEX", I},
    {"ACIK_HESAP_LIMIT_ASIMI", T},
    {"CEK_SENET_LIMITI", F},
    {"CEK_SENET_LIMIT_ASIMI_INDEX", I},
    {"CEK_SENET_LIMIT_ASIMI", T},
    {"IRSALIYE_RISKI", F},
    {"SIPARIS_RISKI", F},
    {"CEK_RISKI", F},
    {"SENET_RISKI", F},
    {"ALICI_MUHASEBE_KODU_ID", I},
    {"ALICI_MUHASEBE_KODU", T},
    {"SATICI_MUHASEBE_KODU_ID", I},
    {"SATICI_MUHASEBE_KODU", T},
    {"OZEL_GRUP_01", T},
    {"OZEL_GRUP_02", T},
    {"OZEL_GRUP_03", T},
    {"OZEL_GRUP_04", T},
    {"OZEL_GRUP_05", T},
    {"OZEL_ALAN_01", T},
    {"OZEL_ALAN_02", T},
    {"OZEL_ALAN_03", T},
    {"OZEL_ALAN_04", T},
    {"OZEL_ALAN_05", T},
    {"SON_ALIS_FATURASI", T},
    {"SON_SATIS_FATURASI", T},
    {"SON_ISLEM_TARIHI", D},
    {"SON_ISLEM_NO", T},
    {"SON_ISLEM_TIPI", T},
    {"NUFUS_BELGE_TURU_INDEX", I},
    {"NUFUS_BELGE_TURU", T},
    {"NUFUS_SERI_NO", T},
    {"NUFUS_NUFUS_NO", T},
    {"NUFUS_VATANDASLIK_NO", T},
    {"NUFUS_BABA_ADI", T},
    {"NUFUS_ANNE_ADI", T},
    {"NUFUS_DOGUM_YERI", T},
    {"NUFUS_DOGUM_TARIHI", D},
    {"NUFUS_MEDENI_HALI_INDEX", I},
    {"NUFUS_MEDENI_HALI", T},
    {"NUFUS_CINSIYET_INDEX", I},
    {"NUFUS_CINSIYET", T},
    {"NUFUS_DINI", T},
    {"NUFUS_KAN_GRUBU", T},
    {"NUFUS_IL", T},
    {"NUFUS_ILCE", T},
    {"NUFUS_SEMT", T},
    {"NUFUS_CILT_NO", T},
    {"NUFUS_AILE_SIRANO", T},
    {"NUFUS_SIRA_NO", T},
    {"NUFUS_VERILEN_YER", T},
    {"NUFUS_VERILIS_NEDENI", T},
    {"NUFUS_KAYIT_NO", T},
    {"NUFUS_VERILIS_TARIHI", D},
    {"FATURA_ADRES_1", T},
    {"FATURA_ADRES_2", T},
    {"FATURA_SEMT", T},
    {"FATURA_ILCE", T},
    {"FATURA_SEHIR", T},
    {"FATURA_ULKE", T},
    {"FATURA_POSTAKODU", T},
    {"FATURA_BOLGEKODU", T},
    {"FATURA_TELEFON_1", T},
    {"FATURA_TELEFON_2", T},
    {"FATURA_FAX", T},
    {"FATURA_GSM", T},
    {"FATURA_MAIL", T},
    {"FATURA_WEB", T},
    {"IRSALIYE_ADRES_1", T},
    {"IRSALIYE_ADRES_2", T},
    {"IRSALIYE_SEMT", T},
    {"IRSALIYE_ILCE", T},
    {"IRSALIYE_SEHIR", T},
    {"IRSALIYE_ULKE", T},
    {"IRSALIYE_POSTAKODU", T},
    {"IRSALIYE_BOLGEKODU", T},
    {"IRSALIYE_TELEFON_1", T},
    {"IRSALIYE_TELEFON_2", T},
    {"IRSALIYE_FAX", T},
    {"IRSALIYE_GSM", T},
    {"IRSALIYE_MAIL", T},
    {"IRSALIYE_WEB", T},
    {"BORC_TUTAR_YEREL", F},
    {"ALACAK_TUTAR_YEREL", F},
    {"PLASIYER_ID", I},
    {"PLASIYER_ADI_SOYADI", T},
    {"PLASIYER_TELEFON", T},
    {"CARI_PLASIYER_ID", I},
    {"CARI_PLASIYER_ADI_SOYADI", T},
    {"CARI_PLASIYER_TELEFON", T},
    {"KARSI_HESAP_KODU", T},
    {"KARSI_HESAP_ADI", T},
};

// The last seven result columns. Only HAR_SUBEID ever gets a value; the other six are always
// written as null.
const EkstreColumn TailColumns[] = {
    {"HAR_SUBEID", I},     {"HAR_GENELGRUP1", T}, {"HAR_GENELGRUP2", T}, {"HAR_GENELGRUP3", T},
    {"HAR_GENELGRUP4", T}, {"HAR_GENELGRUP5", T}, {"NOTLAR", B},
};

// MovementCount is 39. The HAR_ID through HAR_BAKIYE_RAPOR entries above fix the offsets used
// below.
constexpr int MovementCount = int(std::size(MovementColumns));
constexpr int CardCount = int(std::size(CardColumns));
constexpr int ColumnCount = 1 + MovementCount + CardCount + int(std::size(TailColumns));
// Adding or removing a column in any of the three tables breaks the build here, so CardCount is
// held at 166 - 1 - 39 - 7 = 119.
static_assert(ColumnCount == 166, "the statement has 166 columns");

// Result positions.
constexpr int ColKumulatif = 0;
// In the result row, HAR_ID is column 1, ID is 40 (ColCard) and HAR_SUBEID is 159 (ColSube). The
// six tail columns after it run from 160 to 165.
constexpr int ColMovement = 1;             // HAR_ID ...
constexpr int ColCard = 1 + MovementCount; // ID, KODU, ADI ...
constexpr int ColSube = ColCard + CardCount;

// Positions inside the movement block.
constexpr int MHarId = 0, MCariId = 1, MFisTipi = 5, MEvrakNo = 8, MTarih = 9, MDovizKodu = 24;
// The twelve amount columns run from HAR_TUTAR (27) to HAR_BAKIYE_RAPOR (38). HAR_BAKIYE_YEREL at
// 34 is the value KUMULATIF adds up.
constexpr int MFirstAmount = 27, AmountCount = 12, MBakiyeYerel = 34;

// The (section, kind) pairs the statement lists.
const char* const KindFilter =
    "((H.HAR_OWN_BOLUM_ID=12700 AND H.HAR_FIS_TIPI_INDEX IN (10,11,20,21,22,23,30,31,40,41,50,51,70,80,81))"
    " OR (H.HAR_OWN_BOLUM_ID=13050 AND H.HAR_FIS_TIPI_INDEX IN (10,20,30,40,50,60,70,80,90,100,150,160,170,180,"
    "190,200,210,220,230,240,250,260,270,280,290,300,350,370,380,390,400))"
    " OR (H.HAR_OWN_BOLUM_ID=13100 AND H.HAR_FIS_TIPI_INDEX IN (10,11,12,13))"
    " OR (H.HAR_OWN_BOLUM_ID=13130 AND H.HAR_FIS_TIPI_INDEX IN (11,12,15))"
    " OR (H.HAR_OWN_BOLUM_ID=13160 AND H.HAR_FIS_TIPI_INDEX IN (13,14,18,20,21))"
    " OR (H.HAR_OWN_BOLUM_ID=16000 AND H.HAR_FIS_TIPI_INDEX IN (11))"
    " OR (H.HAR_OWN_BOLUM_ID=12600 AND H.HAR_FIS_TIPI_INDEX IN (10,11,20,21,30,31,40,41,42,43,50,51)))";

// Turns a date parameter into SqliteDb::dateTimeText's text, so the query's comparisons with
// HAR_ISLEM_TARIHI are text against text in one form. A null or invalid value stays null, and then
// every comparison that uses it is unknown.
QVariant dateParam(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (v.typeId()) {
    // A bare QDate means the start of that day, 00:00.
    case QMetaType::QDate: return SqliteDb::dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return SqliteDb::dateTimeText(v.toDateTime());
    default: {
        // Surrounding blanks are ignored. Three readings are tried in order: ISO date-time,
        // "yyyy-MM-dd HH:mm:ss", and an ISO date alone at midnight.
        const QString text = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        // Text that fits none of the three forms aborts the whole call before any query is
        // prepared.
        if (!dt.isValid())
            throw DatabaseError(QStringLiteral("Conversion failed when converting date and/or time from character "
                                               "string: '%1'")
                                    .arg(text));
        return SqliteDb::dateTimeText(dt);
    }
    }
}

// A whole row as one key, for UNION's collapsing of identical rows.
QString rowKey(const std::vector<QVariant>& cells, size_t begin)
{
    // Cells are taken from begin + 1, so KUMULATIF is left out of the key. It has not been
    // computed when rows are compared.
    QString key;
    for (size_t c = begin + 1; c < begin + ColumnCount; ++c) {
        const QVariant& v = cells[c];
        // Null gets its own marker so that it never equals empty text. The 0x1f after each cell
        // keeps ("ab", "") apart from ("a", "b"). Dates go through dateTimeText, so equal moments
        // give equal text.
        if (v.isNull())
            key += QStringLiteral("\x1e");
        else if (v.typeId() == QMetaType::QDateTime)
            key += SqliteDb::dateTimeText(v.toDateTime());
        else
            key += v.toString();
        key += QChar(0x1f);
    }
    return key;
}

// The stored text of a date, as milliseconds since the epoch in local time. A statement has few distinct
// days: each is parsed once.
class DateCache
{
public:
    // The probe key wraps SQLite's buffer without copying it. The stored key is a real copy,
    // because that buffer is only good until the next step.
    bool lookup(const char* text, int length, qint64* msecs)
    {
        const QByteArray key = QByteArray::fromRawData(text, length);
        auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) {
            const QString s = QString::fromUtf8(text, length);
            // The full "yyyy-MM-dd HH:mm:ss" form is tried first; otherwise the first ten
            // characters are read as a date at midnight. For example, "2026-03-04 10:15:00" is
            // parsed once, and later rows with the same text reuse the cached milliseconds.
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
            // Texts that fit neither form are cached too, as Invalid, so they are also parsed only
            // once. Callers then keep them as text.
            it = m_cache.insert(QByteArray(text, length), dt.isValid() ? dt.toMSecsSinceEpoch() : Invalid);
        }
        if (it.value() == Invalid)
            return false;
        *msecs = it.value();
        return true;
    }

private:
    // Marks a cached text that did not parse as a date.
    static constexpr qint64 Invalid = std::numeric_limits<qint64>::min();
    QHash<QByteArray, qint64> m_cache;
};

// One cell of the current row in the column's type, as the embedded engine types its results.
void appendTyped(CellStore& out, sqlite3_stmt* st, int col, FieldType type, DateCache& dates)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: out.appendNull(); return;
    case SQLITE_INTEGER:
        if (type == F)
            out.appendFloat(double(sqlite3_column_int64(st, col)));
        else
            out.appendInt(sqlite3_column_int64(st, col));
        return;
    case SQLITE_FLOAT:
        if (type == I)
            out.appendInt(sqlite3_column_int64(st, col));
        else
            out.appendFloat(sqlite3_column_double(st, col));
        return;
    case SQLITE_TEXT: {
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 text just fetched.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const int length = sqlite3_column_bytes(st, col);
        qint64 msecs = 0;
        // Only D columns try the date reading. A date text that does not parse stays text instead
        // of becoming null.
        if (type == D && dates.lookup(text, length, &msecs))
            out.appendDateTimeMSecs(msecs);
        else
            out.appendText(text, size_t(length));
        return;
    }
    case SQLITE_BLOB:
        out.appendBlob(static_cast<const char*>(sqlite3_column_blob(st, col)), size_t(sqlite3_column_bytes(st, col)));
        return;
    }
    // Any storage class not handled above is stored as null.
    out.appendNull();
}

// Every non-null parameter is bound as UTF-8 text, including dates already normalised by
// dateParam. SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this
// function returns.
void bind(SqliteDb& db, sqlite3_stmt* st, int index, const QVariant& v)
{
    int rc;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        const QByteArray utf8 = v.toString().toUtf8();
        rc = sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db.handle())));
}

// Compares a column's bytes with text without building a QString. A NULL column never matches, not
// even empty text.
bool sameText(sqlite3_stmt* st, int col, const QByteArray& text)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return false;
    const int length = sqlite3_column_bytes(st, col);
    return length == text.size() && std::memcmp(sqlite3_column_text(st, col), text.constData(), size_t(length)) == 0;
}

// PVN_EKSTRE: the dealer's account statement with its running balance.
//
// The rows are those of the ERP's statement query: a carry-forward row (" Nakli Yekün", HAR_ID -1) per
// currency code and account totalling the movements before @T2 (dated @T1), the movements between the
// dates (opening transfers "Cari Devir" at HAR_ID -2), of the selected kinds and branches 1-3, joined
// with UNION, of the currency @DK2, ordered by HAR_ID; KUMULATIF is the sum of HAR_BAKIYE_YEREL over the
// rows of currency @DK1 up to the row's HAR_ID, the carry-forward rows left out. One pass over the
// movements and a sort, instead of the query's correlated sub-select per row; the movements go from the
// SQLite statement into compact cells and from there into the result without becoming QVariants.
ResultSet pvnEkstre(ProcCall& call)
{
    // @T1 is used only as the date shown on the carry-forward rows.
    const QVariant t1 = dateParam(call.value(QStringLiteral("@T1")));
    // The carry-forward row totals the movements dated before @T2, as the statement query does; the client
    // passes its start date there.
    const QVariant t2 = dateParam(call.value(QStringLiteral("@T2")));
    // @CK1 and @CA1 (code and name) pick the account whose earlier movements are carried forward.
    // @CK2 and @CA2, with @TT1 and @TT2, pick the movements that are listed.
    const QVariant ck1 = call.value(QStringLiteral("@CK1"));
    const QVariant ca1 = call.value(QStringLiteral("@CA1"));
    const QVariant ck2 = call.value(QStringLiteral("@CK2"));
    const QVariant ca2 = call.value(QStringLiteral("@CA2"));
    // @DK1 is the currency summed into KUMULATIF; @DK2 is the currency listed.
    const QVariant dk1 = call.value(QStringLiteral("@DK1"));
    const QVariant tt1 = dateParam(call.value(QStringLiteral("@TT1")));
    const QVariant tt2 = dateParam(call.value(QStringLiteral("@TT2")));
    const QVariant dk2 = call.value(QStringLiteral("@DK2"));

    ResultSet result;
    result.columns.reserve(ColumnCount);
    // The header is filled even when no rows follow, so callers always get all 166 columns.
    for (const EkstreColumn& c : ekstreColumns())
        result.columns << ColumnInfo{QString::fromLatin1(c.name), c.type, QString()};
    result.compact = true;
    // With no @DK2 no row can be listed, so only the header is returned.
    if (dk2.isNull())
        return result;

    QString select = QStringLiteral("SELECT ");
    // Dates come as their stored text: a statement has few distinct days, each turned into a date once.
    for (const EkstreColumn& c : MovementColumns) {
        // Concatenating '' gives date columns the text storage class, and a NULL stays NULL. The
        // AS alias keeps the column's name.
        if (c.type == D)
            select += QStringLiteral("H.%1 || '' AS %1,").arg(QLatin1String(c.name));
        else
            select += QStringLiteral("H.") + QLatin1String(c.name) + u',';
    }
    // IN_CARRY and IN_LIST are computed per row in the same pass. They are 1, 0, or NULL when a
    // bound value is null. The numbered parameters ?1, ?2, ?4 and ?5 are reused in the WHERE
    // clause, which narrows the rows to the two accounts, branches 1 to 3 and the two currencies.
    select +=
        QStringLiteral("K.ID, K.KODU, K.ADI, H.HAR_SUBEID,"
                       " (K.KODU=?1 AND K.ADI=?2 AND H.HAR_ISLEM_TARIHI<?3) AS IN_CARRY,"
                       " (K.KODU=?4 AND K.ADI=?5 AND H.HAR_ISLEM_TARIHI>=?6 AND H.HAR_ISLEM_TARIHI<=?7) AS IN_LIST"
                       " FROM VW_CARI_HAREKET H JOIN VW_CARI_KART K ON K.ID=H.HAR_CARI_ID"
                       " WHERE H.HAR_CARI_ID IN (SELECT ID FROM CARI WHERE (KOD=?1 AND ADI=?2) OR (KOD=?4 AND ADI=?5))"
                       " AND H.HAR_SUBEID IN (1,2,3) AND H.HAR_DOVIZ_KODU IN (?8,?9) AND ");
    select += QLatin1String(KindFilter);
    // Rows arrive in HAR_ID order, so carries are met in that order and ties later keep the
    // query's order.
    select += QStringLiteral(" ORDER BY H.HAR_ID");

    SqliteDb& db = call.db();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = select.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db.handle())));
    // Finalizes the statement on every exit, including a DatabaseError thrown by bind or by
    // stepping.
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{st};
    // The order matches ?1 to ?9 in the query text.
    const QVariant binds[] = {ck1, ca1, t2, ck2, ca2, tt1, tt2, dk1, dk2};
    for (int i = 0; i < int(std::size(binds)); ++i)
        bind(db, st, i + 1, binds[i]);

    // The kept columns of every movement read, in query order: the movement block, ID, KODU, ADI, branch.
    constexpr int Width = MovementCount + 4;
    // The first Width query columns are stored in the same order, so InCard (39) and InSube (42)
    // index both the SQLite row and a stored movement. InCarry (43) and InList (44) exist only in
    // the query row.
    constexpr int InCard = MovementCount, InSube = MovementCount + 3, InCarry = MovementCount + 4,
                  InList = MovementCount + 5;
    CellStore movements;
    DateCache dates;

    const QByteArray devir = QStringLiteral("Cari Devir").toUtf8();
    // @DK1 is tested only when it was given. Without it, no row feeds the balance and every
    // KUMULATIF is 0.
    const bool haveDk1 = !dk1.isNull();
    const QByteArray dk1Text = dk1.toString().toUtf8();
    const QByteArray dk2Text = dk2.toString().toUtf8();

    // Carry-forward totals per (currency code, account), in the order first met.
    struct Carry {
        QByteArray currency;
        qint64 cariId = 0;
        bool cariNull = true;
        double amounts[AmountCount] = {};
        bool amountSeen[AmountCount] = {};
        QVariant id, kodu, adi, sube;
    };
    std::vector<Carry> carries;

    // A row of the union: a listed movement (its row in `movements`) or a carry-forward row (-1 - index).
    struct Member {
        qlonglong harId;
        int source;
        bool dk1, dk2;
        double bakiye;
    };
    std::vector<Member> members;

    // Works like MAX: null values are ignored, and a value replaces into only when into is null or
    // QVariant::compare ranks the value higher.
    auto maxOf = [](QVariant& into, const QVariant& v) {
        if (!v.isNull() && (into.isNull() || QVariant::compare(v, into) == QPartialOrdering::Greater))
            into = v;
    };
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A NULL flag reads as 0, so a row whose comparison was unknown is left out.
        const bool inCarry = sqlite3_column_int64(st, InCarry) == 1;
        const bool inList = sqlite3_column_int64(st, InList) == 1;
        if (!inCarry && !inList)
            continue;
        // A row can count in both branches when the carry range (before @T2) overlaps the listed
        // range.
        if (inCarry) {
            const qint64 cariId = sqlite3_column_int64(st, MCariId);
            const bool cariNull = sqlite3_column_type(st, MCariId) == SQLITE_NULL;
            const QByteArray currency =
                sqlite3_column_type(st, MDovizKodu) == SQLITE_NULL
                    ? QByteArray()
                    : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, MDovizKodu)),
                                 sqlite3_column_bytes(st, MDovizKodu));
            // Linear search, with one entry per currency and account that was met.
            auto it = std::find_if(carries.begin(), carries.end(), [&](const Carry& c) {
                return c.currency == currency && c.cariId == cariId && c.cariNull == cariNull;
            });
            if (it == carries.end()) {
                Carry c;
                c.currency = currency;
                c.cariId = cariId;
                c.cariNull = cariNull;
                carries.push_back(c);
                // After push_back the new entry is the last one; any earlier iterator may be
                // invalid after reallocation.
                it = carries.end() - 1;
            }
            Carry& c = *it;
            for (int a = 0; a < AmountCount; ++a) {
                if (sqlite3_column_type(st, MFirstAmount + a) != SQLITE_NULL) {
                    c.amounts[a] += sqlite3_column_double(st, MFirstAmount + a);
                    c.amountSeen[a] = true;
                }
            }
            if (sqlite3_column_type(st, InCard) != SQLITE_NULL)
                maxOf(c.id, qlonglong(sqlite3_column_int64(st, InCard)));
            for (int k = 1; k <= 2; ++k)
                if (sqlite3_column_type(st, InCard + k) != SQLITE_NULL)
                    maxOf(k == 1 ? c.kodu : c.adi,
                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, InCard + k)),
                                            sqlite3_column_bytes(st, InCard + k)));
            if (sqlite3_column_type(st, InSube) != SQLITE_NULL) {
                const qlonglong sube = sqlite3_column_int64(st, InSube);
                // Keeps the smallest branch number seen for this carry.
                if (c.sube.isNull() || sube < c.sube.toLongLong())
                    c.sube = sube;
            }
        }
        if (inList) {
            // Stores 43 cells per listed row: the movement block, K.ID, K.KODU, K.ADI and the
            // branch.
            for (int i = 0; i < MovementCount; ++i)
                appendTyped(movements, st, i, MovementColumns[i].type, dates);
            appendTyped(movements, st, InCard, I, dates);
            appendTyped(movements, st, InCard + 1, T, dates);
            appendTyped(movements, st, InCard + 2, T, dates);
            appendTyped(movements, st, InSube, I, dates);
            // A "Cari Devir" row takes HAR_ID -2. It therefore sorts ahead of the carry rows (-1)
            // and ahead of every real movement.
            const bool opening = sameText(st, MFisTipi, devir);
            const bool isDk1 = haveDk1 && sameText(st, MDovizKodu, dk1Text);
            const bool isDk2 = sameText(st, MDovizKodu, dk2Text);
            members.push_back(
                {opening ? -2 : qlonglong(sqlite3_column_int64(st, MHarId)), rows, isDk1, isDk2,
                 sqlite3_column_type(st, MBakiyeYerel) == SQLITE_NULL ? 0.0 : sqlite3_column_double(st, MBakiyeYerel)});
            ++rows;
        }
    }
    // Any result other than SQLITE_DONE means the step failed; SQLite's message is thrown.
    if (rc != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db.handle())));
    // Carry rows join after all movements, with HAR_ID -1 and a balance of 0.
    for (size_t c = 0; c < carries.size(); ++c)
        members.push_back(
            {-1, -1 - int(c), haveDk1 && carries[c].currency == dk1Text, carries[c].currency == dk2Text, 0.0});

    // The carry-forward rows carry @T1 as their date, or null when @T1 is absent.
    const QDateTime start =
        t1.isNull() ? QDateTime() : QDateTime::fromString(t1.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString carryText = QStringLiteral(" Nakli Yekün");
    // Row-major index into movements. For example, row 2, column 5 is 2 * 43 + 5 = 91.
    auto cell = [&movements](int row, int column) { return size_t(row) * Width + size_t(column); };
    // A member's 165 columns after KUMULATIF as values: only for the few rows UNION may collapse.
    auto values = [&](const Member& m, QVariant* out) {
        // A movement's cells are copied as they are, except that HAR_ID takes the member's value,
        // so an opening row shows -2.
        if (m.source >= 0) {
            for (int i = 0; i < MovementCount; ++i)
                out[ColMovement + i] = movements.at(cell(m.source, i));
            out[ColMovement + MHarId] = m.harId;
            for (int k = 0; k < 3; ++k)
                out[ColCard + k] = movements.at(cell(m.source, InCard + k));
            out[ColSube] = movements.at(cell(m.source, InSube));
            return;
        }
        // Only the fields set here have values; every other column stays as the caller left it,
        // which is null.
        const Carry& c = carries[size_t(-1 - m.source)];
        out[ColMovement + MHarId] = qlonglong(-1);
        if (!c.cariNull)
            out[ColMovement + MCariId] = qlonglong(c.cariId);
        out[ColMovement + MFisTipi] = carryText;
        out[ColMovement + MEvrakNo] = carryText;
        out[ColMovement + MTarih] = start;
        if (!c.currency.isNull())
            out[ColMovement + MDovizKodu] = QString::fromUtf8(c.currency);
        for (int a = 0; a < AmountCount; ++a)
            if (c.amountSeen[a])
                out[ColMovement + MFirstAmount + a] = c.amounts[a];
        out[ColCard] = c.id;
        out[ColCard + 1] = c.kodu;
        out[ColCard + 2] = c.adi;
        out[ColSube] = c.sube;
    };

    // UNION: identical rows collapse. Only rows sharing a HAR_ID (-1, -2) can be identical.
    {
        QSet<QString> seen;
        std::vector<QVariant> scratch(ColumnCount);
        std::vector<Member> kept;
        kept.reserve(members.size());
        // Only negative HAR_IDs are compared; the first row with a given key is kept. scratch is
        // cleared for each row because values writes only some columns.
        for (const Member& m : members) {
            if (m.harId < 0) {
                std::fill(scratch.begin(), scratch.end(), QVariant());
                values(m, scratch.data());
                const QString key = rowKey(scratch, 0);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
            }
            kept.push_back(m);
        }
        members = std::move(kept);
    }

    // The running balance sums HAR_BAKIYE_YEREL of the @DK1 rows up to a HAR_ID, the carry-forward rows
    // left out; only the @DK2 rows are listed, in HAR_ID order (ties in the order met).
    std::vector<std::pair<qlonglong, double>> balance;
    // balance keeps (HAR_ID, HAR_BAKIYE_YEREL) for the @DK1 rows, the -2 openings included and the
    // -1 carries left out.
    balance.reserve(members.size());
    std::vector<const Member*> listed;
    listed.reserve(members.size());
    for (const Member& m : members) {
        if (m.dk1 && m.harId != -1)
            balance.emplace_back(m.harId, m.bakiye);
        if (m.dk2)
            listed.push_back(&m);
    }
    std::stable_sort(balance.begin(), balance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> prefix(balance.size());
    double running = 0;
    for (size_t i = 0; i < balance.size(); ++i)
        prefix[i] = running += balance[i].second;
    // Among equal HAR_IDs, listed movements come first in query order, then carries.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Member* a, const Member* b) { return a->harId < b->harId; });

    CellStore& out = result.store;
    std::vector<QVariant> scratch(ColumnCount);
    for (const Member* m : listed) {
        // upper_bound counts every entry with a HAR_ID at most the row's own, equal ones included.
        // With the example above, HAR_ID 5 gives n = 2, so KUMULATIF is 150. A carry row (-1)
        // gives n = 1, so 100.
        const auto upper = std::upper_bound(balance.begin(), balance.end(), m->harId,
                                            [](qlonglong v, const auto& e) { return v < e.first; });
        const size_t n = size_t(upper - balance.begin());
        out.appendFloat(n == 0 ? 0.0 : prefix[n - 1]);
        // Carry rows go through QVariants; there are only a few of them.
        if (m->source < 0) {
            std::fill(scratch.begin(), scratch.end(), QVariant());
            values(*m, scratch.data());
            for (int c = 1; c < ColumnCount; ++c)
                out.append(scratch[size_t(c)]);
            continue;
        }
        // Movement rows are copied cell by cell from the store, without becoming QVariants.
        for (int i = 0; i < MovementCount; ++i) {
            if (i == MHarId)
                out.appendInt(m->harId);
            else
                out.appendFrom(movements, cell(m->source, i));
        }
        for (int k = 0; k < 3; ++k)
            out.appendFrom(movements, cell(m->source, InCard + k));
        // Card columns after ADI are null: 119 - 3 = 116 cells.
        for (int k = 3; k < CardCount; ++k)
            out.appendNull();
        out.appendFrom(movements, cell(m->source, InSube));
        // k starts at 1 because HAR_SUBEID was just written; the other six tail columns are null.
        for (size_t k = 1; k < std::size(TailColumns); ++k)
            out.appendNull();
    }
    return result;
}

} // namespace

// Built once, on the first call: KUMULATIF, then the movement, card and tail tables in that order,
// 166 entries in all.
const std::vector<EkstreColumn>& ekstreColumns()
{
    static const std::vector<EkstreColumn> columns = [] {
        std::vector<EkstreColumn> c;
        c.push_back({"KUMULATIF", F});
        c.insert(c.end(), std::begin(MovementColumns), std::end(MovementColumns));
        c.insert(c.end(), std::begin(CardColumns), std::end(CardColumns));
        c.insert(c.end(), std::begin(TailColumns), std::end(TailColumns));
        return c;
    }();
    return columns;
}

// Creates VW_CARI_KART with ID, KODU and ADI taken from CARI, and every later CardColumns name as
// NULL. The loop starts at 3 because those first three are real columns.
QString cariKartViewSql()
{
    QString sql =
        QStringLiteral("CREATE VIEW VW_CARI_KART AS\nSELECT\n  C.ID AS ID,\n  C.KOD AS KODU,\n  C.ADI AS ADI");
    for (int i = 3; i < CardCount; ++i)
        sql += QStringLiteral(",\n  NULL AS ") + QLatin1String(CardColumns[i].name);
    sql += QStringLiteral("\nFROM CARI C;\n");
    return sql;
}

// Declares the ten parameters that pvnEkstre reads through call.value, by the same names, and
// binds PVN_EKSTRE to it.
void registerEkstreProcedures()
{
    ParamDecls params;
    for (const char* name : {"@T1", "@T2", "@CK1", "@CA1", "@CK2", "@CA2", "@DK1", "@TT1", "@TT2", "@DK2"})
        params.append({QString::fromLatin1(name)});
    registerProcedure(QStringLiteral("PVN_EKSTRE"), params, pvnEkstre);
}

} // namespace erp
