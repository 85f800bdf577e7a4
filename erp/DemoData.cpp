/*
 * Builds a complete demonstration ERP database in SQLite, filled with data made from a seed and
 * the day it is made. `generateFile` writes it under a temporary name and renames it when done,
 * and `generate` creates the schema and runs a `Generator` inside one transaction.
 * `Generator::run` fills the tables in a fixed order: groups, company and exchange rates,
 * products, dealers, each dealer's history, advertising, an optional basket, and monthly account
 * totals. Each step reads IDs and values that an earlier step stored in the generator's members.
 * Every random value is drawn from one `Rng` in a fixed sequence, so adding or reordering a draw
 * changes all data that follows it for a given seed.
 */
#include "erp/DemoData.h"

#include "engine/Engine.h"
#include "erp/Schema.h"
#include "erp/SqliteDb.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace erp::demo {

// The three demonstration dealers, with IDs 201 to 203, built once on first use and shared by
// every caller.
const std::array<Dealer, 3>& dealers()
{
    // Each entry gives, in order, the ID, account code, password, company name, first group and
    // fifth group; the group names must match the dealer groups that `createGroups` inserts.
    static const std::array<Dealer, 3> list = {{
        {201, "120.01.0201", "OZ201", "ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ.", "A GRUBU BAYİ", "A GRUBU BAYİ"},
        {202, "120.01.0202", "KD202", "KARADENİZ OTOMOTİV SAN. VE TİC. A.Ş.", "B GRUBU BAYİ", "C GRUBU BAYİ"},
        {203, "120.01.0203", "EGE203", "EGE FREN DEBRİYAJ OTO. LTD. ŞTİ.", "C GRUBU BAYİ", "B GRUBU BAYİ"},
    }};
    return list;
}

namespace {

QString u8(const char* text)
{
    // Shorthand for turning the UTF-8 literals of this file, which hold Turkish letters, into
    // QString.
    return QString::fromUtf8(text);
}

// A generator whose sequence is fixed by its seed on every platform (the standard distributions are not).
class Rng
{
public:
    // Wraps std::mt19937, whose output for a given seed is fixed by the C++ standard, so the same
    // seed gives the same data on every platform.
    explicit Rng(quint32 seed)
        : m_engine(seed)
    {
    }
    quint32 next() { return quint32(m_engine()); }
    // Reduces a draw modulo n: `below(5)` gives 0 to 4. n must be positive.
    int below(int n) { return int(next() % quint32(n)); }
    // Both ends are inclusive: `range(4, 8)` is 4 + below(5), which gives 4 to 8.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Divides by 2^32, so the result lies in [0, 1) and never reaches 1.
    double unit() { return next() / 4294967296.0; }
    double between(double lo, double hi) { return lo + unit() * (hi - lo); }
    // True with probability p: `chance(0.3)` holds when the uniform draw falls below 0.3.
    bool chance(double p) { return unit() < p; }
    template <typename T>
    const T& pick(const std::vector<T>& v)
    {
        // The vector must not be empty.
        return v[size_t(below(int(v.size())))];
    }

private:
    std::mt19937 m_engine;
};

double round2(double v)
{
    // Rounds to cents: 3.14159 becomes 314.159, then 314, then 3.14.
    return std::round(v * 100.0) / 100.0;
}

QString dateText(const QDate& d, int h = 0, int m = 0, int s = 0)
{
    // Joins the day and an optional time of day into one QDateTime and formats it the way SqliteDb
    // stores date-times, so every date column shares one text form.
    return SqliteDb::dateTimeText(QDateTime(d, QTime(h, m, s)));
}

// A prepared INSERT reused for every row of one table.
class Inserter
{
public:
    // Builds "INSERT INTO table (a,b,...) VALUES (?,?,...)" with one placeholder per column and
    // prepares it once. A prepare failure throws with SQLite's message.
    Inserter(SqliteDb& db, const char* table, std::initializer_list<const char*> columns)
        : m_db(db.handle())
    {
        QByteArray sql = QByteArray("INSERT INTO ") + table + " (";
        QByteArray marks;
        bool first = true;
        for (const char* c : columns) {
            if (!first) {
                sql += ',';
                marks += ',';
            }
            sql += c;
            marks += '?';
            first = false;
        }
        sql += ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // The destructor finalizes the statement, so copying is disabled; a copy would finalize the
    // same statement twice.
    ~Inserter() { sqlite3_finalize(m_stmt); }
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Values bind by position starting at 1 and must follow the order of the constructor's column
    // list. sqlite3_reset keeps earlier bindings, so each call should supply a value for every
    // column.
    qint64 row(std::initializer_list<QVariant> values)
    {
        int i = 1;
        for (const QVariant& v : values) {
            // A null QVariant binds SQL NULL whatever its type; otherwise the branch is chosen by
            // the value's type.
            if (v.isNull()) {
                sqlite3_bind_null(m_stmt, i);
            } else {
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                // Integers and booleans bind as 64-bit integers, so true is stored as 1.
                case QMetaType::Bool: sqlite3_bind_int64(m_stmt, i, v.toLongLong()); break;
                case QMetaType::Double: sqlite3_bind_double(m_stmt, i, v.toDouble()); break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                // Every other type, including the date texts from `dateText`, binds as UTF-8 text.
                // SQLITE_TRANSIENT makes SQLite copy the bytes before the temporary buffer is
                // freed.
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                }
            }
            ++i;
        }
        // On failure the statement is reset before the throw, so the same Inserter can still be
        // used after the caller catches the error.
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
            throw DatabaseError(text);
        }
        sqlite3_reset(m_stmt);
        // Returns the rowid SQLite assigned to the new row; callers use it as the row's ID in
        // later rows.
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

QByteArray png(const QImage& image)
{
    // Encodes the image as PNG into an in-memory byte array through a QBuffer, ready to store in a
    // BLOB column.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A flat picture: a coloured card with a title and a subtitle.
QByteArray drawPicture(int width, int height, const QColor& colour, const QString& title, const QString& subtitle,
                       int shape)
{
    // The canvas is filled with a vertical gradient from a lighter shade at the top to the given
    // colour at the bottom.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, colour.lighter(160));
    gradient.setColorAt(1, colour);
    p.fillRect(image.rect(), gradient);
    p.setPen(QPen(colour.darker(180), 3));
    p.setBrush(colour.lighter(120));
    // The figure sits in a square half the picture's shorter side wide, centred horizontally and
    // starting a sixth of the way down. For 320×240 the square is 120 wide, at x 100 and y 40.
    const int size = qMin(width, height) / 2;
    const QRect area(width / 2 - size / 2, height / 6, size, size);
    // `shape % 4` picks one of four figures (rings, rounded square, triangle, or bar and ellipse),
    // so consecutive indices give different figures.
    switch (shape % 4) {
    case 0:
        p.drawEllipse(area);
        p.drawEllipse(area.adjusted(size / 3, size / 3, -size / 3, -size / 3));
        break;
    case 1: p.drawRoundedRect(area, 12, 12); break;
    case 2: {
        QPainterPath path;
        path.moveTo(area.left(), area.bottom());
        path.lineTo(area.center().x(), area.top());
        path.lineTo(area.right(), area.bottom());
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    default:
        p.drawRect(area.adjusted(size / 4, 0, -size / 4, 0));
        p.drawEllipse(area.adjusted(0, size / 3, 0, -size / 3));
    }
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The title shrinks until its wrapped lines fit their band.
    const QRect titleBand(4, height * 2 / 3, width - 8, height / 6);
    // Starts at a tenth of the height but at least 10 pixels. At 240 pixels high it starts at 24
    // and steps down until the wrapped title fits the band 312 wide and 40 high.
    int pixels = qMax(10, height / 10);
    for (;; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(titleBand, Qt::AlignCenter | Qt::TextWordWrap, title);
        // Eight pixels is the floor: a title too long even at that size is drawn anyway and may
        // overflow its band.
        if (pixels <= 8 || (needed.height() <= titleBand.height() && needed.width() <= titleBand.width()))
            break;
    }
    p.setFont(font);
    p.drawText(titleBand, Qt::AlignCenter | Qt::TextWordWrap, title);
    font.setBold(false);
    // The subtitle uses regular weight at a sixteenth of the height, at least 8 pixels, in the
    // bottom sixth of the picture.
    font.setPixelSize(qMax(8, height / 16));
    p.setFont(font);
    p.drawText(QRect(4, height * 5 / 6, width - 8, height / 6), Qt::AlignCenter, subtitle);
    p.end();
    return png(image);
}

// One family of parts: its name and two-letter code, its stock unit, its price range and the
// variant words that can go in product names.
struct ProductGroup {
    const char* name;
    const char* code;
    const char* unit;
    double low, high; // price in lira, VAT included
    // An empty string stands for "no variant", and `createProducts` then leaves the word out of
    // the name.
    std::vector<const char*> variants;
};

const std::vector<ProductGroup>& productGroups()
{
    // The group order sets the picture hues and the STOK group IDs, and each element's place is
    // drawn by index; changing the list changes every product for a seed.
    static const std::vector<ProductGroup> groups = {
        {"FREN BALATASI", "FB", "TAKIM", 450, 2400, {"ÖN", "ARKA"}},
        {"FREN DİSKİ", "FD", "ADET", 900, 4200, {"ÖN", "ARKA", "HAVALI ÖN"}},
        {"YAĞ FİLTRESİ", "YF", "ADET", 120, 650, {""}},
        {"HAVA FİLTRESİ", "HF", "ADET", 150, 900, {""}},
        {"POLEN FİLTRESİ", "PF", "ADET", 120, 700, {"KARBONLU", ""}},
        {"YAKIT FİLTRESİ", "MF", "ADET", 200, 1300, {""}},
        {"AMORTİSÖR", "AM", "ADET", 1400, 6500, {"ÖN SOL", "ÖN SAĞ", "ARKA"}},
        {"TRİGER SETİ", "TS", "TAKIM", 1800, 9500, {"DEVİRDAİMLİ", ""}},
        {"DEBRİYAJ SETİ", "DS", "TAKIM", 3500, 16000, {"VOLANLI", ""}},
        {"BUJİ", "BJ", "ADET", 90, 650, {"İRİDYUM", "PLATİN", ""}},
        {"SU POMPASI", "SP", "ADET", 900, 4200, {""}},
        {"ROT BAŞI", "RB", "ADET", 250, 1300, {"SOL", "SAĞ"}},
        {"SALINCAK", "SL", "ADET", 700, 3800, {"ÖN SOL ALT", "ÖN SAĞ ALT"}},
        {"TEKER RULMANI", "TR", "ADET", 500, 2600, {"ÖN", "ARKA"}},
        {"MOTOR YAĞI", "MY", "LİTRE", 350, 2200, {"5W-30 4 LT", "10W-40 4 LT", "5W-40 1 LT"}},
        {"ANTİFRİZ", "AF", "LİTRE", 180, 900, {"3 LT", "1,5 LT"}},
        {"SİLECEK SÜPÜRGESİ", "SS", "ADET", 120, 700, {"600 MM", "450 MM"}},
        {"AKÜ", "AK", "ADET", 2500, 9000, {"60 AH", "72 AH"}},
    };
    return groups;
}

// A vehicle brand with its models. The brand becomes a group row, and each model a group row whose
// parent is the brand.
struct Vehicle {
    const char* brand;
    std::vector<const char*> models;
};

const std::vector<Vehicle>& vehicles()
{
    static const std::vector<Vehicle> list = {
        {"FORD", {"FOCUS", "FIESTA", "TRANSIT", "CONNECT", "MONDEO"}},
        {"FIAT", {"DOBLO", "EGEA", "LINEA", "FIORINO", "PALIO"}},
        {"RENAULT", {"CLIO", "MEGANE", "FLUENCE", "KANGOO", "SYMBOL"}},
        {"VOLKSWAGEN", {"GOLF", "PASSAT", "POLO", "CADDY", "JETTA"}},
        {"TOYOTA", {"COROLLA", "YARIS", "AURIS", "HILUX"}},
        {"HYUNDAI", {"I20", "ACCENT", "TUCSON", "ELANTRA"}},
        {"OPEL", {"ASTRA", "CORSA", "INSIGNIA", "COMBO"}},
        {"PEUGEOT", {"206", "301", "308", "PARTNER"}},
        {"DACIA", {"DUSTER", "SANDERO", "LOGAN"}},
    };
    return list;
}

const std::vector<const char*>& makers()
{
    static const std::vector<const char*> list = {"TARMAK", "ORVEL",   "KAPSA",  "DÖRTEL", "ANKAPAR",
                                                  "FRENSA", "MOTOSAN", "YILPAR", "EGEMAK", "BOĞAZPAR"};
    return list;
}

// What later steps need of a product: the invoice lines use the net price and VAT rate, and
// `createBasket` uses them for the basket lines.
struct Product {
    qint64 id;
    // Derived from the drawn VAT-included lira price, even when the product is priced in dollars
    // or euros.
    double priceNet; // lira, VAT excluded, for invoices
    double vat;
    qint64 makerId, groupId, unitId;
};

// One account movement of a dealer, collected in memory so that a month's movements can be sorted
// by date before they are written to CARI_HAREKET.
struct Movement {
    QDate date;
    int islemTipi; // 0 debit
    int bolum, fisTipi;
    qint64 owner;
    QString evrakNo, izah;
    double amount;
    QString currencyCode = QStringLiteral("TL");
    // Every movement defaults to lira and branch 1; only the second-ledger and branch-4 movements
    // change these.
    int sube = 1;
};

class Generator
{
public:
    // Keeps references to the database and options, so both must outlive the generator. The random
    // generator is seeded from the options.
    Generator(SqliteDb& db, const Options& o)
        : m_db(db)
        , m_o(o)
        , m_rng(o.seed)
    {
    }

    // The order of these steps is required: products use the group IDs and last exchange rates
    // stored earlier, dealers use the dealer group IDs, and history lines draw from the product
    // list. The monthly totals sum the movements written before them.
    void run()
    {
        // History begins on the first of January of the year before `today`, so it always covers
        // more than a full year.
        m_start = QDate(m_o.today.year() - 1, 1, 1);
        createGroups();
        createCompanyAndRates();
        createProducts();
        createDealers();
        for (const Dealer& d : dealers())
            createHistory(d);
        createAdvertising();
        if (m_o.basketLines)
            createBasket();
        createMonthlyTotals();
    }

private:
    // Inserts one GRUP row and returns its ID. A null `kod` is stored as NULL, and the default
    // parent -1 marks a top-level group.
    qint64 grup(int tip, const QString& izah, const QString& kod = QString(), qint64 parent = -1)
    {
        return m_grup->row({tip, kod.isNull() ? QVariant() : QVariant(kod), izah, parent});
    }

    void createGroups()
    {
        // This Inserter is kept in a member because `grup` uses it for every group row of this
        // step.
        m_grup = std::make_unique<Inserter>(m_db, "GRUP",
                                            std::initializer_list<const char*>{"TIP", "KOD", "IZAH", "PARENTID"});
        m_turkiye = grup(TipUlke, u8("TÜRKİYE"), QStringLiteral("TR"));
        // City, unit and dealer-group IDs are stored by name so that later steps look them up from
        // the names in their own tables.
        for (const char* city : {"İSTANBUL", "ANKARA", "İZMİR", "BURSA", "SAMSUN", "TRABZON", "KONYA", "ADANA"})
            m_cities[u8(city)] = grup(TipSehir, u8(city));
        // Only the sales and campaign price-name IDs are kept; the purchase price name is inserted
        // for completeness and not referred to again.
        m_priceSales = grup(TipFiyatAdi, u8("SATIŞ FİYATI"));
        m_priceCampaign = grup(TipFiyatAdi, u8("KAMPANYA FİYATI"));
        grup(TipFiyatAdi, u8("ALIŞ FİYATI"));
        for (const Vehicle& v : vehicles()) {
            const qint64 brand = grup(TipAracMarka, u8(v.brand));
            std::vector<qint64> models;
            for (const char* m : v.models)
                models.push_back(grup(TipAracModel, u8(v.brand) + u' ' + u8(m), QString(), brand));
            // Each brand ID is paired with its model IDs in list order, so a product's brand and
            // model indices from `vehicles()` give its group IDs.
            m_vehicles.push_back({brand, models});
        }
        for (const char* m : makers())
            m_makers.push_back(grup(TipUretici, u8(m)));
        for (const char* unit : {"ADET", "TAKIM", "LİTRE", "KUTU"})
            m_units[u8(unit)] = grup(TipBirim, u8(unit));
        for (const ProductGroup& g : productGroups())
            m_groups.push_back(grup(TipStokGrubu, u8(g.name), u8(g.code)));
        for (const char* method :
             {"KARGO (ALICI ÖDEMELİ)", "KARGO (GÖNDERİCİ ÖDEMELİ)", "SERVİS ARACIMIZLA", "MÜŞTERİ TESLİM ALACAK"})
            grup(TipTeslimat, u8(method));
        for (const char* g : {"A GRUBU BAYİ", "B GRUBU BAYİ", "C GRUBU BAYİ"})
            m_dealerGroups[u8(g)] = grup(TipCariGrubu, u8(g));

        // Discount matrix: each dealer group against each product group and each part maker.
        Inserter matrix(m_db, "ISKMATRIS_GRUP",
                        {"STOKGRUPID", "CARIGRUPID", "ISKONTO1", "ISKONTO2", "ISKONTO3", "ISKONTO4", "ISKONTO5"});
        // Starting rates (first discount, second discount) for each dealer group. A second rate of
        // 0 stays 0 and draws no random number.
        const std::map<QString, std::pair<double, double>> base = {
            {u8("A GRUBU BAYİ"), {20, 5}}, {u8("B GRUBU BAYİ"), {15, 5}}, {u8("C GRUBU BAYİ"), {10, 0}}};
        // The pair list is the 18 product-group IDs followed by the 10 maker IDs, 28 in all.
        std::vector<qint64> productGroupsAndMakers = m_groups;
        productGroupsAndMakers.insert(productGroupsAndMakers.end(), m_makers.begin(), m_makers.end());
        // The map orders the dealer groups by name, A, B then C, so the random draws follow a
        // fixed order.
        for (const auto& [name, id] : m_dealerGroups) {
            int n = 0;
            for (qint64 g : productGroupsAndMakers) {
                // The counter restarts for each dealer group: positions 9, 18 and 27 are skipped,
                // which leaves 25 rows per dealer group.
                if (++n % 9 == 0)
                    continue; // some pairs have no row: no discount
                // The first rate adds 0, 2.5 or 5 points to the base: group A gets 20, 22.5 or 25.
                // The second adds 0 or 2.5, giving 5 or 7.5 for A and B.
                const double d1 = base.at(name).first + 2.5 * m_rng.below(3);
                const double d2 = base.at(name).second == 0 ? 0.0 : base.at(name).second + 2.5 * m_rng.below(2);
                matrix.row({g, id, d1, d2, 0.0, 0.0, 0.0});
            }
        }
    }

    void createCompanyAndRates()
    {
        // The company's opening date is the history start, where each dealer's opening transfer is
        // also dated.
        Inserter firma(m_db, "FIRMA", {"KOD", "ADI", "DEVIRTARIHI"});
        firma.row({QStringLiteral("TRV"), u8("TARVİK OTOMOTİV YEDEK PARÇA A.Ş."), dateText(m_start)});

        // The currency IDs 1, 2 and 3 are fixed here because products and movements refer to them
        // directly as TL, USD and EUR.
        Inserter doviz(m_db, "DOVIZ", {"ID", "KODU", "ADI", "SEMBOL"});
        doviz.row({1, QStringLiteral("TL"), u8("TÜRK LİRASI"), QStringLiteral("TL")});
        doviz.row({2, QStringLiteral("USD"), u8("AMERİKAN DOLARI"), QStringLiteral("$")});
        doviz.row({3, QStringLiteral("EUR"), QStringLiteral("EURO"), u8("€")});

        // VAT IDs 1 to 3 are fixed and match the `kdvId` choices in `createProducts`.
        Inserter kdv(m_db, "KDV", {"ID", "ADI", "ORAN"});
        kdv.row({1, QStringLiteral("KDV %20"), 20.0});
        kdv.row({2, QStringLiteral("KDV %10"), 10.0});
        kdv.row({3, QStringLiteral("KDV %0"), 0.0});

        // Daily rates; the two currencies are entered a minute apart so that a rate date names one currency.
        Inserter kur(m_db, "KURGIRIS", {"DOVIZID", "TARIH", "KURVALUE"});
        // Counts the days from the start to today; the loop below includes both ends.
        const int days = int(m_start.daysTo(m_o.today));
        // The number of rates depends on the day the data is made: they draw from a generator of their own,
        // so that the catalogue and everything after it are the same on any day for the same seed.
        Rng rng(m_o.seed ^ 0x9e3779b9u);
        double usd = 34.0;
        for (int i = 0; i <= days; ++i) {
            const QDate d = m_start.addDays(i);
            // Saturdays and Sundays (dayOfWeek 6 and 7) get no rate.
            if (d.dayOfWeek() > 5)
                continue;
            // The dollar drifts upward by 0.012 plus noise between -0.02 and 0.025 on each working
            // day, starting from 34.
            usd += 0.012 + rng.between(-0.02, 0.025);
            // The euro is the dollar times a factor that rises linearly from 1.08 to 1.14 over the
            // period, plus noise of up to ±0.05.
            const double eur = usd * (1.08 + 0.06 * double(i) / qMax(1, days)) + rng.between(-0.05, 0.05);
            kur.row({2, dateText(d, 15, 30), std::round(usd * 10000) / 10000});
            kur.row({3, dateText(d, 15, 31), std::round(eur * 10000) / 10000});
            // The rates are rounded to four decimals as stored. After the loop these members hold
            // the last working day's rates, which `createProducts` uses to price products in
            // foreign currency.
            m_usd = std::round(usd * 10000) / 10000;
            m_eur = std::round(eur * 10000) / 10000;
        }
    }

    void createProducts()
    {
        // Pictures are shared by the products of a group, so that a large catalogue stays small on disk.
        Inserter resim(m_db, "RESIM", {"ADI", "DATA"});
        // One picture per product group; `groupPictures[g]` is the RESIM ID that products of group
        // g refer to.
        std::vector<qint64> groupPictures;
        const auto& groups = productGroups();
        for (size_t g = 0; g < groups.size(); ++g) {
            // Hues are spread evenly around the colour wheel: with 18 groups they step by 20
            // degrees.
            const QColor colour = QColor::fromHsv(int(g * 360 / groups.size()), 150, 170);
            groupPictures.push_back(resim.row({u8(groups[g].name), drawPicture(320, 240, colour, u8(groups[g].name),
                                                                               QStringLiteral("Tarvik Oto"), int(g))}));
        }

        Inserter stok(m_db, "STOK",
                      {"ID", "KOD", "ADI", "KDVID", "OZELALAN1", "OZELALAN2", "OZELALAN6", "OZELGRUP1", "OZELGRUP2",
                       "OZELGRUP3", "OZELGRUP8", "TEDARIKLI"});
        Inserter fiyat(m_db, "STK_FIYAT", {"STOKID", "TIP", "ADIID", "DEFFIYAT", "KDVDAHIL", "DOVIZID", "FIYAT"});
        Inserter birim(m_db, "STK_BIRIM", {"STOKID", "SIRANO", "BIRIMID", "KATSAYI"});
        Inserter aylik(m_db, "STK_AYLIK", {"KARTID", "YIL", "AY", "DEPOID", "GIRIS", "CIKIS", "MEVCUT"});
        Inserter program(m_db, "USER_PROGRAM", {"RECORDID", "PARAMETRE", "PROGRAM_ADI", "RESIMID"});
        Inserter arac(m_db, "STK_ARAC", {"STOKID", "MARKAID", "MODELID"});

        const auto& makerNames = makers();
        // Product IDs run from 1 to `products` and are set explicitly, so they equal the loop
        // counter. Every later `i % n` rule relies on this.
        for (int i = 1; i <= m_o.products; ++i) {
            // Group, maker, vehicle, model and variant are drawn in this order; changing the order
            // changes the catalogue for a seed.
            const int g = m_rng.below(int(groups.size()));
            const ProductGroup& group = groups[size_t(g)];
            const int maker = m_rng.below(int(m_makers.size()));
            const int v = m_rng.below(int(vehicles().size()));
            const Vehicle& vehicle = vehicles()[size_t(v)];
            const int model = m_rng.below(int(vehicle.models.size()));
            const char* variant = group.variants[size_t(m_rng.below(int(group.variants.size())))];

            const QString makerName = u8(makerNames[size_t(maker)]);
            // The first three letters of the maker, a dash, the group code and the ID padded to
            // six digits: maker TARMAK, group FB and ID 42 give "TAR-FB000042".
            const QString kod =
                makerName.left(3) + u'-' + u8(group.code) + QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'));
            // Brand, model, the optional variant and the group name, for example "FORD FOCUS ÖN
            // FREN BALATASI".
            QString adi = u8(vehicle.brand) + u' ' + u8(vehicle.models[size_t(model)]) + u' ';
            if (*variant)
                adi += u8(variant) + u' ';
            adi += u8(group.name);
            // Two digits, a capital letter and six digits.
            const QString oem = QStringLiteral("%1%2%3")
                                    .arg(m_rng.range(10, 99))
                                    .arg(QChar(u'A' + m_rng.below(26)))
                                    .arg(m_rng.range(100000, 999999));
            const QString makerCode = makerName.left(2) + QString::number(m_rng.range(10000, 99999));
            // Every third product has no second code and stores NULL.
            const QString second =
                i % 3 == 0 ? QString()
                           : QStringLiteral("%1-%2").arg(m_rng.range(1000, 9999)).arg(m_rng.range(100, 999));

            // Properties by position so that even a small catalogue holds every case.
            const int kdvId = i % 20 == 9 ? 2 : i % 20 == 19 ? 3 : 1;
            // IDs 1, 2 and 3 map to 20, 10 and 0 percent, the rates inserted into KDV. ID 9 gets
            // 10 percent, ID 19 gets 0, and the rest get 20.
            const double vat = kdvId == 1 ? 20.0 : kdvId == 2 ? 10.0 : 0.0;
            // Remainder 3 of five prices the product in dollars and remainder 4 in euros; the rest
            // are in lira.
            const int currency = i % 5 == 3 ? 2 : i % 5 == 4 ? 3 : 1;
            const int stockKind = i % 7; // 0-3 in stock, 4 limited, 5 out of stock, 6 supplied on order
            const bool tedarik = stockKind == 6;

            stok.row({i, kod, adi, kdvId, oem, makerCode, second.isEmpty() ? QVariant() : QVariant(second),
                      m_makers[size_t(maker)], m_vehicles[size_t(v)].first, m_vehicles[size_t(v)].second[size_t(model)],
                      m_groups[size_t(g)], tedarik ? 1 : 0});

            // The drawn price is in lira with VAT included. Foreign-currency products divide it by
            // the last rate: 1000 lira at a dollar rate of 40 gives 25.00.
            const double lira = round2(m_rng.between(group.low, group.high));
            const double rate = currency == 2 ? m_usd : currency == 3 ? m_eur : 1.0;
            const double price = currency == 1 ? lira : round2(lira / rate);
            fiyat.row({i, QStringLiteral("S"), m_priceSales, 1, 1, currency, price});
            // Campaign prices in every currency: USD (id % 10 == 3), TL (id % 20 == 10) and EUR (id % 20 == 14).
            if (i % 10 == 3 || i % 20 == 10 || i % 20 == 14)
                fiyat.row({i, QStringLiteral("K"), m_priceCampaign, 1, 1, currency, round2(price * 0.85)});

            // Products whose ID leaves 50 on division by 97 get no base unit row.
            if (i % 97 != 50) // a few products without a unit row
                birim.row({i, 0, m_units[u8(group.unit)], 1.0});
            // Every fourth product sold by the piece also gets a second unit, a box of 10.
            if (QString::fromUtf8(group.unit) == u"ADET" && i % 4 == 0)
                birim.row({i, 1, m_units[u8("KUTU")], 10.0});

            // Products whose ID leaves 17 on division by 50 get no stock row. For the others,
            // stock kinds 0 to 3 hold 11 to 400, kind 4 holds 1 to 10, and kinds 5 and 6 hold 0.
            // Intake exceeds stock by 0 to 200, and issues make up the difference.
            if (i % 50 != 17) { // a few products without a stock row
                const double mevcut = stockKind <= 3 ? m_rng.range(11, 400) : stockKind == 4 ? m_rng.range(1, 10) : 0;
                const double giris = mevcut + m_rng.range(0, 200);
                aylik.row({i, 0, 0, -2, giris, giris - mevcut, mevcut});
            }

            // Only odd-numbered products get a picture, so about half the catalogue has none.
            if (i % 2 == 1)
                program.row({i, 1, kod + QStringLiteral(".png"), groupPictures[size_t(g)]});

            arac.row({i, m_vehicles[size_t(v)].first, m_vehicles[size_t(v)].second[size_t(model)]});
            // In 30 percent of cases the product also fits the brand's next model, wrapping from
            // the last to the first. The inequality check skips a brand with only one model.
            if (m_rng.chance(0.3)) {
                const int other = (model + 1) % int(vehicle.models.size());
                if (other != model)
                    arac.row({i, m_vehicles[size_t(v)].first, m_vehicles[size_t(v)].second[size_t(other)]});
            }

            // The net price strips VAT from the drawn lira price: 1200 at 20 percent gives
            // 1000.00.
            m_products.push_back({i, round2(lira / (1 + vat / 100)), vat, m_makers[size_t(maker)], m_groups[size_t(g)],
                                  m_units[u8(group.unit)]});
        }
    }

    void createDealers()
    {
        Inserter cari(m_db, "CARI", {"ID", "KOD", "ADI", "OZELGRUP1", "OZELGRUP5", "OZELALAN5", "TELEFON", "EMAIL"});
        Inserter adres(m_db, "ADRES",
                       {"BOLUMID", "KARTID", "ADRES1", "ADRES2", "ULKEID", "SEHIRID", "ILCE", "POSTAKODU", "VERGINO",
                        "VERGIDAIRESI", "TELEFON"});
        // One address per dealer, taken in the order of `dealers()`; the list must be at least as
        // long as the dealer list.
        const struct {
            const char* a1;
            const char* a2;
            const char* city;
            const char* ilce;
            const char* posta;
            const char* vd;
        } places[] = {
            {"Sanayi Sitesi 12. Blok No:7", "Oto Yedek Parçacılar Çarşısı", "İSTANBUL", "BAYRAMPAŞA", "34030",
             "BAYRAMPAŞA"},
            {"Yeni Sanayi Sitesi 4. Cadde No:21", "", "SAMSUN", "TEKKEKÖY", "55300", "19 MAYIS"},
            {"1202/1 Sokak No:45", "Yenişehir Sanayi", "İZMİR", "KONAK", "35110", "KADİFEKALE"},
        };
        int n = 0;
        for (const Dealer& d : dealers()) {
            // The dealer's two group names are looked up in `m_dealerGroups`, and the password
            // goes into OZELALAN5.
            cari.row({d.id, u8(d.code), u8(d.name), m_dealerGroups[u8(d.group1)], m_dealerGroups[u8(d.group5)],
                      u8(d.password), QStringLiteral("0 (212) 555 0%1").arg(d.id),
                      QStringLiteral("bayi%1@example.com").arg(d.id)});
            const auto& p = places[n++];
            // The tax number is 1000000000 plus the dealer ID times 7919: dealer 201 gets
            // 1001591719.
            adres.row({11200, d.id, u8(p.a1), u8(p.a2), m_turkiye, m_cities[u8(p.city)], u8(p.ilce), u8(p.posta),
                       QString::number(1000000000LL + qint64(d.id) * 7919), u8(p.vd),
                       QStringLiteral("0 (212) 555 0%1").arg(d.id)});
        }
    }

    // Chosen only by the first letter of the dealer's first group: A gives 20 and 5, B gives 15
    // and 5, and any other gives 10 and 0. The drawn discount matrix is not read here.
    double dealerDiscount(const Dealer& d, int which) const
    {
        // The invoices carry the dealer's first group's usual rates.
        const QString g = u8(d.group1);
        if (g.startsWith(u'A'))
            return which == 1 ? 20 : 5;
        if (g.startsWith(u'B'))
            return which == 1 ? 15 : 5;
        return which == 1 ? 10 : 0;
    }

    struct Totals {
        double stok = 0, isk = 0, kdv = 0;
    };

    // Writes the lines of an invoice (or of an order) and returns its totals.
    Totals writeLines(const Dealer& d, qint64 invoiceId, const QDate& date, int count, bool order, qint64 orderId)
    {
        Totals t;
        for (int line = 1; line <= count; ++line) {
            const Product& p = m_products[size_t(m_rng.below(int(m_products.size())))];
            // A line amount is quantity times net price. The second discount applies to what
            // remains after the first, and VAT applies to the discounted base. Three at 100 with
            // 20 and 5 percent give 300, 60, 12, a base of 228 and 45.60 VAT at 20 percent.
            const double qty = m_rng.range(1, 12);
            const double d1 = dealerDiscount(d, 1), d2 = dealerDiscount(d, 2);
            const double tutar = round2(qty * p.priceNet);
            const double isk1 = round2(tutar * d1 / 100);
            const double isk2 = round2((tutar - isk1) * d2 / 100);
            const double matrah = tutar - isk1 - isk2;
            const double kdv = round2(matrah * p.vat / 100);
            if (order) {
                // These values are positional and must match the SIP_HAR column list in
                // `createHistory`. The planned delivery is the day after the order date.
                m_sipHar->row({line,
                               20,
                               orderId,
                               dateText(date),
                               QStringLiteral("S"),
                               p.id,
                               -1,
                               qty,
                               p.unitId,
                               1.0,
                               1.0,
                               1.0,
                               p.priceNet,
                               p.priceNet,
                               1,
                               1.0,
                               1.0,
                               tutar,
                               tutar,
                               p.vat,
                               matrah,
                               kdv,
                               d1,
                               d2,
                               0.0,
                               0.0,
                               0.0,
                               isk1,
                               isk2,
                               0.0,
                               0.0,
                               0.0,
                               0.0,
                               0.0,
                               -1,
                               dateText(date),
                               1,
                               0.0,
                               0,
                               dateText(date.addDays(1)),
                               0,
                               -1,
                               -1});
            } else {
                // Positional as well, matching the STK_FIS_HAR column list. Both discount amounts
                // go into one column, and the line total includes VAT.
                m_stkHar->row({12700,
                               20,
                               invoiceId,
                               d.id,
                               dateText(date),
                               line,
                               QStringLiteral("S"),
                               p.id,
                               p.unitId,
                               qty,
                               qty,
                               p.priceNet,
                               tutar,
                               0,
                               p.vat,
                               kdv,
                               d1,
                               d2,
                               0.0,
                               0.0,
                               0.0,
                               isk1 + isk2,
                               matrah + kdv});
            }
            // The totals add already-rounded line parts without rounding again; callers round them
            // before writing the header.
            t.stok += tutar;
            t.isk += isk1 + isk2;
            t.kdv += kdv;
        }
        return t;
    }

    void createHistory(const Dealer& d)
    {
        // The inserters are created with the first dealer's history and reused for the later
        // dealers, since each member lives as long as the generator.
        if (!m_fatura) {
            m_fatura = std::make_unique<Inserter>(
                m_db, "FATURA",
                std::initializer_list<const char*>{"TIP", "FISNO", "FISTAR", "FISSAAT", "CARIID", "VADESI", "KDVDAHIL",
                                                   "STOKTOPLAM", "KALEMISKTOPLAM", "ARATOPLAM", "FISKDVTUTARI",
                                                   "GENELTOPLAM", "IPTAL"});
            m_stkHar = std::make_unique<Inserter>(
                m_db, "STK_FIS_HAR",
                std::initializer_list<const char*>{"BOLUMID",   "FISTIPI",       "FATFISID",   "CARIID",   "FISTAR",
                                                   "SIRANO",    "KARTTIPI",      "KARTID",     "BIRIMID",  "MIKTAR",
                                                   "MIKTAR1",   "FIYAT",         "TUTAR",      "KDVDAHIL", "KDVORANI",
                                                   "KDVTUTARI", "ISKONTO1",      "ISKONTO2",   "ISKONTO3", "ISKONTO4",
                                                   "ISKONTO5",  "ISKONTOTUTARI", "SATIRTOPLAM"});
            m_hareket = std::make_unique<Inserter>(
                m_db, "CARI_HAREKET",
                std::initializer_list<const char*>{"CARIID", "TARIH", "VADETARIHI", "ISLEMTIPI", "OWN_BOLUMID",
                                                   "FISTIPI", "OWNERID", "EVRAKNO", "IZAH", "DOVIZID", "DOVIZKODU",
                                                   "KUR", "RAPORKUR", "TUTAR", "SUBEID"});
            m_siparis = std::make_unique<Inserter>(m_db, "SIPARIS",
                                                   std::initializer_list<const char*>{"TIP",
                                                                                      "FISNO",
                                                                                      "FISTAR",
                                                                                      "FISSAAT",
                                                                                      "CARIID",
                                                                                      "VADESI",
                                                                                      "STOKTOPLAM",
                                                                                      "KALEMISKTOPLAM",
                                                                                      "KALEMKDVTOPLAM",
                                                                                      "ARATOPLAM",
                                                                                      "FISKDVTUTARI",
                                                                                      "GENELTOPLAM",
                                                                                      "GENELTOPLAM_RAPOR",
                                                                                      "CARIADI",
                                                                                      "OZELALAN1",
                                                                                      "OZELGRUP5",
                                                                                      "ODURUMU",
                                                                                      "FATURAID",
                                                                                      "IRSALIYEID",
                                                                                      "NOTLAR"});
            m_sipHar = std::make_unique<Inserter>(
                m_db, "SIP_HAR",
                std::initializer_list<const char*>{"SIRANO",          "SIPFISTIP",        "FISID",
                                                   "FISTAR",          "KARTTIPI",         "KARTID",
                                                   "BARKODID",        "MIKTAR",           "BIRIMID",
                                                   "BIRIM1KATSAYI",   "BIRIM2KATSAYI",    "BIRIM3KATSAYI",
                                                   "FIYAT",           "DFIYAT",           "DOVIZID",
                                                   "KUR_YEREL",       "KUR_RAPOR",        "TUTAR",
                                                   "DTUTAR",          "KDVORANI",         "KDVMATRAHI",
                                                   "KDVTUTARI",       "ISKONTO1",         "ISKONTO2",
                                                   "ISKONTO3",        "ISKONTO4",         "ISKONTO5",
                                                   "ISKONTO1TUTAR",   "ISKONTO2TUTAR",    "ISKONTO3TUTAR",
                                                   "ISKONTO4TUTAR",   "ISKONTO5TUTAR",    "FISISK1TUTAR",
                                                   "FISISK2TUTAR",    "OTPLANID",         "VADE_TARIHI",
                                                   "DEPOID",          "TESLIM_ED_MIKTAR", "TESLIMEDILDI",
                                                   "PLAN_TESLIM_TAR", "RESERVE",          "OZELGRUP1",
                                                   "OZELGRUP2"});
        }

        // The opening transfer comes before the month loop, so it stays first in the dealer's
        // movements even after the monthly sorts.
        std::vector<Movement> moves;
        // The opening transfer, on the company's opening date.
        moves.push_back({m_start, d.id == 203 ? 1 : 0, 13100, 10, -1, QStringLiteral("DEVIR-%1").arg(d.id),
                         u8("Açılış devri"), double(m_rng.range(5000, 60000)) + 0.45});
        if (d.id == 201)
            moves.push_back({m_start, 0, 13100, 10, -1, QStringLiteral("DEVIR-%1-2").arg(d.id),
                             u8("Açılış devri (ikinci hesap)"), 1250.0});

        std::vector<qint64> invoicesForOrders;
        int evrak = 0;
        // Walks from the start month up to and including today's month; in today's month `lastDay`
        // is today, so no date falls after today.
        for (QDate month(m_start.year(), m_start.month(), 1); month <= m_o.today; month = month.addMonths(1)) {
            const int lastDay = month.month() == m_o.today.month() && month.year() == m_o.today.year()
                                    ? m_o.today.day()
                                    : month.daysInMonth();
            std::vector<Movement> monthMoves;
            double invoiced = 0;
            // Four to eight invoices a month. About 4 percent are type 21 and about 4.8 percent
            // type 22; type 21 is handled as a return.
            const int invoices = m_rng.range(4, 8);
            for (int k = 0; k < invoices; ++k) {
                const QDate date(month.year(), month.month(), m_rng.range(1, lastDay));
                int tip = 20;
                if (m_rng.chance(0.04))
                    tip = 21;
                else if (m_rng.chance(0.05))
                    tip = 22;
                // About 2 percent are cancelled: the invoice and its lines are written, but it
                // makes no account movement and no order refers to it.
                const bool cancelled = m_rng.chance(0.02);
                // "FTR", the invoice year, then a six-digit counter shared by every dealer, so
                // invoice numbers never repeat across dealers.
                const QString fisno = QStringLiteral("FTR%1%2").arg(date.year()).arg(++m_invoiceNo, 6, 10, QChar(u'0'));
                // The header is written with zero totals first because its lines need its ID. The
                // time of day is stored on the fixed date 1899-12-30, with the hour 10 plus the
                // invoice's place in the month.
                const qint64 id =
                    m_fatura->row({tip, fisno, dateText(date), dateText(QDate(1899, 12, 30), 10 + k, 15), d.id,
                                   dateText(date.addDays(60)), 0, 0.0, 0.0, 0.0, 0.0, 0.0, cancelled ? 1 : 0});
                const Totals t = writeLines(d, id, date, m_rng.range(1, 6), false, -1);
                const double ara = t.stok - t.isk;
                const double genel = round2(ara + t.kdv);
                m_db.execute(
                    QStringLiteral("UPDATE FATURA SET STOKTOPLAM=?,KALEMISKTOPLAM=?,ARATOPLAM=?,FISKDVTUTARI=?,"
                                   "GENELTOPLAM=? WHERE ID=?"),
                    {round2(t.stok), round2(t.isk), round2(ara), round2(t.kdv), genel, id});
                if (cancelled)
                    continue;
                // Only invoices that are neither cancelled nor type 21 become candidates for the
                // invoiced orders below.
                if (tip != 21)
                    invoicesForOrders.push_back(id);
                const QString izah = tip == 21 ? u8("Satış iadesi ") + fisno : fisno + u8(" nolu fatura");
                // A return is a credit and reduces the month's invoiced sum; other invoices are
                // debits. The movement keeps the invoice ID as its owner.
                monthMoves.push_back({date, tip == 21 ? 1 : 0, 12700, tip, id, fisno, izah, genel});
                invoiced += tip == 21 ? -genel : genel;
            }
            // Collections of the month.
            const int payments = m_rng.range(1, 3);
            // The month collects 85 to 108 percent of what it invoiced, and never less than zero
            // when returns exceed sales.
            double toCollect = qMax(0.0, invoiced * m_rng.between(0.85, 1.08));
            // Stops early once less than one lira is left. The last payment takes the whole
            // remainder and earlier ones take 30 to 60 percent: 9000 with a first share of 0.5
            // gives 4500 and 4500.
            for (int k = 0; k < payments && toCollect > 1; ++k) {
                // Collections fall between the 10th and the month's last usable day; early in
                // today's month both ends are today.
                const QDate date(month.year(), month.month(), m_rng.range(qMin(10, lastDay), lastDay));
                const double amount = round2(k == payments - 1 ? toCollect : toCollect * m_rng.between(0.3, 0.6));
                toCollect -= amount;
                const int kind = m_rng.below(4);
                // The four kinds map to fixed section and slip codes; kinds 1 and 2 share a
                // section. Only kind 3 is a cheque.
                const int bolum = kind == 0 ? 13130 : kind == 1 ? 13160 : kind == 2 ? 13160 : 13050;
                const int tip = kind == 0 ? 11 : kind == 1 ? 13 : kind == 2 ? 18 : 10;
                // Cheques are numbered "CEK-" and other collections "THS-", followed by the
                // dealer's own five-digit document counter.
                const QString no = QStringLiteral("%1-%2")
                                       .arg(kind == 3 ? QStringLiteral("CEK") : QStringLiteral("THS"))
                                       .arg(++evrak, 5, 10, QChar(u'0'));
                const char* izah = kind == 0   ? "Nakit tahsilat"
                                   : kind == 1 ? "Havale - Anadolu Bankası"
                                   : kind == 2 ? "Kredi kartı tahsilatı"
                                               : "Müşteri çeki";
                monthMoves.push_back({date, 1, bolum, tip, -1, no, u8(izah), amount});
                // The bounced cheque keeps the cheque's number and amount and is dated up to five
                // days later, but never after the month's last usable day.
                if (kind == 3 && m_rng.chance(0.15)) // a bounced cheque comes back to the dealer's debit
                    monthMoves.push_back({date.addDays(qMin(5, lastDay - date.day())), 0, 13050, 100, -1, no,
                                          u8("Karşılıksız çek iadesi"), amount});
            }
            // Now and then: a debit note, a cheque collected at the bank (a kind the statement leaves out),
            // a receipt of branch 4, and the second lira ledger.
            if (month.month() % 4 == 1)
                monthMoves.push_back({QDate(month.year(), month.month(), qMin(15, lastDay)), 0, 13100, 11, -1,
                                      QStringLiteral("BD-%1").arg(++evrak), u8("Nakliye bedeli"), 350.0});
            if (month.month() == 6)
                monthMoves.push_back({QDate(month.year(), month.month(), qMin(20, lastDay)), 1, 13050, 360, -1,
                                      QStringLiteral("CT-%1").arg(++evrak), u8("Banka tahsili"), 1000.0});
            // These run in March and September.
            if (month.month() % 6 == 3) {
                Movement m{QDate(month.year(), month.month(), qMin(12, lastDay)),
                           1,
                           13130,
                           11,
                           -1,
                           QStringLiteral("SB4-%1").arg(++evrak),
                           u8("Şube 4 tahsilatı"),
                           500.0};
                m.sube = 4;
                monthMoves.push_back(m);
            }
            // These run in February, May, August and November, and go to the TL2 ledger, which the
            // monthly totals leave out.
            if (month.month() % 3 == 2) {
                Movement m{QDate(month.year(), month.month(), qMin(8, lastDay)),
                           0,
                           13100,
                           11,
                           -1,
                           QStringLiteral("TL2-%1").arg(++evrak),
                           u8("İkinci hesap borç dekontu"),
                           750.0};
                m.currencyCode = QStringLiteral("TL2");
                monthMoves.push_back(m);
            }
            // The stable sort keeps movements of the same day in the order they were added.
            std::stable_sort(monthMoves.begin(), monthMoves.end(),
                             [](const Movement& a, const Movement& b) { return a.date < b.date; });
            moves.insert(moves.end(), monthMoves.begin(), monthMoves.end());
        }
        // Invoice movements (section 12700) fall due 60 days later and all others on their own
        // date. Every movement has currency ID 1 and rate 1, and the text code separates TL from
        // TL2.
        for (const Movement& m : moves)
            m_hareket->row({d.id, dateText(m.date), dateText(m.date.addDays(m.bolum == 12700 ? 60 : 0)), m.islemTipi,
                            m.bolum, m.fisTipi, m.owner, m.evrakNo, m.izah, 1, m.currencyCode, 1.0, 1.0, m.amount,
                            m.sube});

        // Orders: invoiced ones, one on a delivery note, and open ones of the last days.
        int number = 0;
        // Writes one order with its lines and totals. `number` counts per dealer, so dealer 201's
        // first order is "B2B-201-0001". The header starts with zero totals, as invoices do, and
        // is updated once its lines are written.
        auto order = [&](const QDate& date, qint64 fatura, qint64 irsaliye, const QString& note) {
            const QString fisno = QStringLiteral("B2B-%1-%2").arg(d.id).arg(++number, 4, 10, QChar(u'0'));
            // The time of day runs from hour 9 to 16 as the counter grows. The delivery method is
            // the first one inserted, and NOTLAR is NULL when no note is given.
            const qint64 id = m_siparis->row({20,
                                              fisno,
                                              dateText(date),
                                              dateText(QDate(1899, 12, 30), 9 + number % 8, 5),
                                              d.id,
                                              dateText(date),
                                              0.0,
                                              0.0,
                                              0.0,
                                              0.0,
                                              0.0,
                                              0.0,
                                              0.0,
                                              u8(d.name),
                                              QStringLiteral("B2B"),
                                              m_firstDelivery(),
                                              0,
                                              fatura,
                                              irsaliye,
                                              note.isEmpty() ? QVariant() : QVariant(note)});
            const Totals t = writeLines(d, -1, date, m_rng.range(2, 5), true, id);
            const double ara = t.stok - t.isk;
            const double genel = round2(ara + t.kdv);
            // Both the line VAT total and the slip VAT total get the line VAT sum, and the
            // reporting total equals the grand total.
            m_db.execute(QStringLiteral("UPDATE SIPARIS SET STOKTOPLAM=?,KALEMISKTOPLAM=?,KALEMKDVTOPLAM=?,ARATOPLAM=?,"
                                        "FISKDVTUTARI=?,GENELTOPLAM=?,GENELTOPLAM_RAPOR=? WHERE ID=?"),
                         {round2(t.stok), round2(t.isk), round2(t.kdv), round2(ara), round2(t.kdv), genel, genel, id});
        };
        // Up to three orders, dated 90, 70 and 50 days ago, refer to the newest qualifying
        // invoices, newest first. A dealer with fewer candidates gets fewer.
        for (int k = 0; k < 3 && k < int(invoicesForOrders.size()); ++k)
            order(m_o.today.addDays(-90 + k * 20), invoicesForOrders[invoicesForOrders.size() - 1 - size_t(k)], -1,
                  QString());
        // One order refers to a delivery note numbered 900000 plus the dealer ID, for example
        // 900201.
        order(m_o.today.addDays(-12), -1, 900000 + d.id, QString());
        // Three open orders dated 6, 4 and 2 days ago; only the first carries a note.
        for (int k = 0; k < 3; ++k)
            order(m_o.today.addDays(-6 + k * 2), -1, -1, k == 0 ? u8("Acil gönderim rica ederiz.") : QString());
    }

    qint64 m_firstDelivery()
    {
        // Queried once and kept, because every order asks for the lowest GRUP ID of type 1204.
        if (m_delivery < 0)
            m_delivery = m_db.query(QStringLiteral("SELECT MIN(ID) FROM GRUP WHERE TIP=1204")).at(0, 0).toLongLong();
        return m_delivery;
    }

    void createAdvertising()
    {
        // Takes up to six campaign-priced products by ID; with fewer campaign products, fewer
        // tiles are made.
        const ResultSet campaign = m_db.query(QStringLiteral(
            "SELECT S.ID, S.ADI FROM STOK S JOIN STK_FIYAT F ON F.STOKID=S.ID AND F.TIP='K' ORDER BY S.ID LIMIT 6"));
        Inserter tiles(m_db, "KRV_PARAMETRE",
                       {"ISSTOK", "STOKID", "DETAIL", "START", "FINISH", "TIMING", "PIC", "REMOVE"});
        Inserter media(m_db, "REKLAM_MEDIA", {"STOKID", "PICTURE"});
        for (int r = 0; r < campaign.rowCount(); ++r) {
            const qint64 id = campaign.at(r, 0).toLongLong();
            const QString name = campaign.at(r, 1).toString();
            // Hues step by 67 degrees, so neighbouring tiles differ clearly in colour.
            const QColor colour = QColor::fromHsv((r * 67) % 360, 170, 200);
            const bool scheduled = r == 5; // one advertisement with a time window is not shown
            // Only the sixth tile gets a start date; the others have no time window, and every
            // tile has a timing of 10.
            tiles.row({1, id, name + u8(" - kampanyalı fiyatıyla!"),
                       scheduled ? QVariant(dateText(m_o.today)) : QVariant(), QVariant(), 10,
                       drawPicture(150, 125, colour, name, u8("KAMPANYA"), r), 0});
            // Only the first four tiles also get a wide picture in REKLAM_MEDIA.
            if (r < 4)
                media.row(
                    {id, drawPicture(600, 220, colour.darker(120), name, u8("Fırsat ürünleri Tarvik Oto'da"), r + 1)});
        }
        Inserter reklam(m_db, "REKLAM", {"REKLAMTEXT"});
        reklam.row({u8("<b>Tarvik Oto B2B</b> - Kampanyalı ürünlerimizi <font color=\"#c00000\">Kampanya</font> "
                       "menüsünden inceleyebilirsiniz. Saat 15:00'e kadar verilen siparişler aynı gün kargoda!")});
        Inserter banner(m_db, "PVN_BANNER", {"BANNER"});
        banner.row({drawPicture(720, 400, QColor(180, 30, 40), u8("Yeni sezon fren ürünlerinde %15 indirim"),
                                u8("Tarvik Oto B2B"), 0)});
    }

    void createBasket()
    {
        // Two lines for the second dealer, one marked for ordering.
        Inserter basket(m_db, "KRV_BASKET",
                        {"CARIID", "STOKID", "TARIH", "SAAT", "MIKTAR", "FIYAT", "TUTAR", "ONAY", "BEKLET", "KDVDURUM",
                         "ISKONTO1", "ISKONTO2", "ISKONTO3", "ISKONTO4", "ISKONTO5", "KAMPANYAFIYAT", "ISKONTOLUFIYAT",
                         "KDVORAN"});
        // Uses products 1 and 2, or only product 1 in a one-product catalogue. The price is the
        // net price with VAT added back and rounded. The quantity is 2, the amount is twice the
        // price, and the second line's time is a minute after the first.
        for (int k = 0; k < 2 && k < int(m_products.size()); ++k) {
            const Product& p = m_products[size_t(k)];
            const double price = round2(p.priceNet * (1 + p.vat / 100));
            basket.row({202, p.id, dateText(m_o.today), dateText(m_o.today, 11, 20 + k), 2.0, price, price * 2,
                        k == 0 ? 1 : 0, 0, 1, 0.0, 0.0, 0.0, 0.0, 0.0, price, price, p.vat});
        }
    }

    void createMonthlyTotals()
    {
        // Sums the dealer's TL movements by year and month, read from characters 1–4 and 6–7 of
        // TARIH, so it depends on the stored date text starting with the year and month. ISLEMTIPI
        // 0 counts as debit and every other value as credit.
        m_db.execute(QStringLiteral(
            "INSERT INTO CARI_AYLIK (KARTID, YIL, AY, BORC_TUTAR, ALACAK_TUTAR) "
            "SELECT CARIID, CAST(substr(TARIH,1,4) AS INTEGER), CAST(substr(TARIH,6,2) AS INTEGER), "
            "ROUND(SUM(CASE WHEN ISLEMTIPI=0 THEN TUTAR ELSE 0 END),2), "
            "ROUND(SUM(CASE WHEN ISLEMTIPI=0 THEN 0 ELSE TUTAR END),2) "
            "FROM CARI_HAREKET WHERE DOVIZKODU='TL' GROUP BY CARIID, substr(TARIH,1,7) ORDER BY CARIID, substr(TARIH,1,7)"));
        // Adds one row per dealer with year and month 0, holding the totals over all TL movements.
        m_db.execute(QStringLiteral("INSERT INTO CARI_AYLIK (KARTID, YIL, AY, BORC_TUTAR, ALACAK_TUTAR) "
                                    "SELECT CARIID, 0, 0, ROUND(SUM(CASE WHEN ISLEMTIPI=0 THEN TUTAR ELSE 0 END),2), "
                                    "ROUND(SUM(CASE WHEN ISLEMTIPI=0 THEN 0 ELSE TUTAR END),2) "
                                    "FROM CARI_HAREKET WHERE DOVIZKODU='TL' GROUP BY CARIID ORDER BY CARIID"));
    }

    // The generator's state: the database, options and main random generator, then the IDs and
    // values that earlier steps record for later ones.
    SqliteDb& m_db;
    const Options& m_o;
    Rng m_rng;
    QDate m_start;
    double m_usd = 1, m_eur = 1;
    // -1 means not yet set; `m_delivery` is filled lazily by `m_firstDelivery`.
    qint64 m_turkiye = -1, m_priceSales = -1, m_priceCampaign = -1, m_delivery = -1;
    // The running invoice counter shared by all dealers, which keeps invoice numbers unique.
    int m_invoiceNo = 0;
    std::map<QString, qint64> m_cities, m_units, m_dealerGroups;
    // Each brand's group ID with its model group IDs, indexed like `vehicles()`.
    std::vector<std::pair<qint64, std::vector<qint64>>> m_vehicles;
    std::vector<qint64> m_makers, m_groups;
    std::vector<Product> m_products;
    // Inserters kept for the whole run because several methods, or several dealers, write through
    // them.
    std::unique_ptr<Inserter> m_grup, m_fatura, m_stkHar, m_hareket, m_siparis, m_sipHar;
};

} // namespace

void generate(SqliteDb& db, const Options& options)
{
    // A catalogue needs at least one product, because invoice and order lines pick from it.
    if (options.products < 1)
        throw DatabaseError(QStringLiteral("Ürün sayısı en az 1 olmalı."));
    // The schema is created before the transaction, so a failed fill rolls back only the data.
    createSchema(db);
    db.script(QStringLiteral("BEGIN"));
    // All data goes in as one transaction. Any exception rolls it back and is rethrown to the
    // caller.
    try {
        Generator(db, options).run();
        db.script(QStringLiteral("COMMIT"));
    } catch (...) {
        db.script(QStringLiteral("ROLLBACK"));
        throw;
    }
    // Runs after the commit so SQLite's query planner has statistics for the finished data.
    db.script(QStringLiteral("ANALYZE"));
}

void generateFile(const QString& path, const Options& options, bool overwrite)
{
    // An existing file is refused unless `overwrite` is set, and is then deleted before anything
    // is written.
    QFileInfo info(path);
    if (info.exists()) {
        if (!overwrite)
            throw DatabaseError(QStringLiteral("%1 zaten var; üzerine yazmak için --overwrite verin.").arg(path));
        if (!QFile::remove(path))
            throw DatabaseError(QStringLiteral("%1 silinemedi.").arg(path));
    }
    // Written under a temporary name first, so a failed run leaves no half-made database behind.
    const QString temporary = path + QStringLiteral(".part");
    // Removes a temporary file left by an earlier failed run, so creation starts from nothing.
    QFile::remove(temporary);
    try {
        // The database object's scope ends with the try block, so it is gone before the rename
        // below.
        SqliteDb db(temporary, SqliteDb::Mode::Create);
        // Journaling and syncing are off for speed; a failure deletes the temporary file anyway.
        // The page size is set before `generate` creates the first table.
        db.script(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=8192;"));
        generate(db, options);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // If the rename fails the temporary file is deleted and an error thrown, so nothing is left at
    // either name.
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw DatabaseError(QStringLiteral("%1 yazılamadı.").arg(path));
    }
}

} // namespace erp::demo
