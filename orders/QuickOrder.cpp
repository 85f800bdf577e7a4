#include "orders/QuickOrder.h"

#include "data/Connection.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "report/ExportProgress.h"
#include "toolkit/Dialogs.h"
#include "toolkit/NumberFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QVector>

#include <QSet>
#include <algorithm>

namespace {

// The lines to add between two looks at the cancel button.
constexpr int ProgressStep = 10;
// The codes looked up in one request: each search binds two values, and a request takes at most
// StoredProc::MaxBatchParameters (SQL Server refuses more than 2,100). The cancel button is looked at between
// requests.
constexpr int CodesPerRequest = StoredProc::MaxBatchParameters / 2;

// Closes the progress however the work ends.
class ProgressRun
{
public:
    ProgressRun(ExportProgress& progress, const QString& label, int maximum)
        : m_progress(progress)
    {
        m_progress.start(label, maximum);
    }
    ~ProgressRun() { m_progress.finish(); }
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

private:
    ExportProgress& m_progress;
};

} // namespace

QString QuickOrder::statusText(Status status)
{
    switch (status) {
    case Status::Found: return QStringLiteral("Bulundu");
    case Status::Ambiguous: return QStringLiteral("Birden fazla ürün");
    case Status::NotFound: return QStringLiteral("Bulunamadı");
    case Status::BadQuantity: return QStringLiteral("Geçersiz miktar");
    }
    return QString();
}

QuickOrder::QuickOrder(const BasketStore& basket)
    : m_basket(basket)
{
}

QuickOrder::QuickOrder()
    : QuickOrder(BasketStore::session())
{
}

QuickOrder::~QuickOrder()
{
    qDeleteAll(m_searches);
}

QString QuickOrder::codeKey(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'.' || u == u'-' || u == u'/' || u < 0x20)
            continue;
        // Dotted and dotless I are one letter, as in the search: dealers type on keyboards of either kind.
        if (u == u'i' || u == u'ı' || u == u'İ')
            out += QChar(u'I');
        else
            out += c.toUpper();
    }
    return out;
}

bool QuickOrder::resolve(const QuickOrderList::List& list, ExportProgress& progress)
{
    const bool resolved = resolve(list.lines, progress);
    m_header = resolved ? list.header : QString();
    return resolved;
}

bool QuickOrder::resolve(const QList<QuickOrderLine>& input, ExportProgress& progress)
{
    m_lines.clear();
    m_header.clear();
    // Each code once: a list often names a part twice.
    QHash<QString, QList<Product>> found;
    QList<QString> keys;
    QList<QString> wholeKeys;
    keys.reserve(input.size());
    for (const QuickOrderLine& line : input) {
        const QString key = codeKey(line.code);
        const QString whole = line.wholeCode.isEmpty() ? QString() : codeKey(line.wholeCode);
        keys << key;
        wholeKeys << whole;
        for (const QString& k : {key, whole})
            if (!k.isEmpty() && k.size() <= MaxCodeLength)
                found.insert(k, {});
    }

    const QVariant dealer = m_basket.dealer().id;
    {
        const ProgressRun run(progress, QStringLiteral("Ürün kodları aranıyor..."), int(found.size()));
        const QList<QString> codes = found.keys();
        int done = 0;
        for (; done < codes.size(); done += CodesPerRequest) {
            if (!progress.update(done))
                return false;
            // The request's codes, each with the dealer's own search.
            const int n = std::min(CodesPerRequest, int(codes.size()) - done);
            while (m_searches.size() < n) {
                auto* search = new DataSet(QStringLiteral("QuickOrderSearch%1").arg(m_searches.size()),
                                           m_basket.dataModule().VelmData);
                // The procedure's parameters in its declared order (@carigrupid, @SFIELD), as the server binds them.
                search->setSql(QStringLiteral("EXEC stoksearch :CARIGRUPID, :SFIELD"));
                search->setRequiredFields(TDM::productRowFields());
                m_searches << search;
            }
            QVector<DataSet*> step;
            for (int i = 0; i < n; ++i) {
                DataSet* search = m_searches[i];
                search->close();
                search->setParam(QStringLiteral("CARIGRUPID"), dealer);
                search->setParam(QStringLiteral("SFIELD"), codes[done + i]);
                step << search;
            }
            DataSet::openAll(step);
            for (int i = 0; i < n; ++i) {
                // The search lists every product holding the code in any of its texts; the ones meant are those
                // whose code, OEM number or second code is the code itself.
                const QString& key = codes[done + i];
                DataSet* search = step[i];
                QList<Product>& products = found[key];
                const int kod = search->fieldIndex(QStringLiteral("KOD"));
                const int oem = search->fieldIndex(QStringLiteral("OZELALAN1"));
                const int second = search->fieldIndex(QStringLiteral("OZELALAN6"));
                for (search->first(); !search->eof(); search->next()) {
                    const int r = search->recNo();
                    if (codeKey(search->value(r, kod).toString()) != key
                        && codeKey(search->value(r, oem).toString()) != key
                        && codeKey(search->value(r, second).toString()) != key)
                        continue;
                    Product p;
                    p.source = BasketStore::SourceRow::fromDataSet(*search);
                    p.code = search->value(r, kod).toString();
                    p.name = search->fieldByName(QStringLiteral("ADI")).asString();
                    p.brand = search->fieldByName(QStringLiteral("MARKA")).asString();
                    p.stock = search->fieldByName(QStringLiteral("MIKTAR")).asString();
                    p.netPrice = search->fieldByName(QStringLiteral("ISKONTOLUSU")).value();
                    products.append(p);
                }
                search->close();
            }
        }
        done = int(codes.size());
        progress.update(done);
    }

    m_lines.reserve(input.size());
    for (int i = 0; i < input.size(); ++i) {
        Line line;
        line.input = input[i];
        line.products = found.value(keys[i]);
        if (!wholeKeys[i].isEmpty()) {
            QList<Product> whole = found.value(wholeKeys[i]);
            for (Product& p : whole)
                p.wholeLine = true;
            if (line.products.isEmpty()) {
                // Not a code with a quantity: the whole line is the code (found or not).
                line.input.code = line.input.wholeCode;
                line.input.quantityText.clear();
                line.input.quantity = 1;
                line.input.quantityValid = true;
                line.input.wholeCode.clear();
                line.products = whole;
                for (Product& p : line.products)
                    p.wholeLine = false;
            } else {
                line.products += whole;
            }
        }
        if (line.products.size() == 1)
            line.chosen = 0;
        const auto pick =
            m_picks.constFind(codeKey(line.input.wholeCode.isEmpty() ? line.input.code : line.input.wholeCode));
        if (line.products.size() > 1 && pick != m_picks.constEnd())
            for (int p = 0; p < line.products.size(); ++p)
                if (line.products[p].source.productId.toLongLong() == pick->productId
                    && line.products[p].wholeLine == pick->wholeLine)
                    line.chosen = p;
        if (const auto typed = m_quantities.constFind(line.input.text); typed != m_quantities.constEnd()) {
            line.edited = true;
            line.editedQuantity = *typed;
        }
        updateStatus(line);
        m_lines << line;
    }
    markDuplicates();
    return true;
}

double QuickOrder::Line::quantity() const
{
    if (edited)
        return editedQuantity;
    if (const Product* p = product(); p && p->wholeLine)
        return 1;
    return input.quantity;
}

bool QuickOrder::Line::quantityValid() const
{
    if (edited)
        return editedQuantity > 0;
    const Product* p = product();
    return (p && p->wholeLine) || input.quantityValid;
}

bool QuickOrder::Line::unusualQuantity() const
{
    if (!quantityValid())
        return false;
    if (quantity() >= 1000)
        return true;
    if (edited || (product() && product()->wholeLine))
        return false;
    // Two decimals or a currency: a price pasted into the quantity column.
    static const QRegularExpression price(QStringLiteral("^[0-9.]*[0-9][.,][0-9]{2}$|TL|₺|€|\\$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return price.match(input.quantityText.simplified().remove(u' ')).hasMatch();
}

void QuickOrder::updateStatus(Line& line) const
{
    if (line.products.size() > 1)
        line.status = Status::Ambiguous;
    else if (line.products.isEmpty())
        line.status = line.quantityValid() ? Status::NotFound : Status::BadQuantity;
    else
        line.status = line.quantityValid() ? Status::Found : Status::BadQuantity;
    // A line whose product the dealer still has to pick shows that first; a bad quantity once it is picked.
    if (line.status == Status::Ambiguous && line.chosen >= 0 && !line.quantityValid())
        line.status = Status::BadQuantity;
}

void QuickOrder::markDuplicates()
{
    QHash<qint64, int> lines;
    for (const Line& l : m_lines)
        if (l.addable())
            ++lines[l.product()->source.productId.toLongLong()];
    for (Line& l : m_lines)
        l.duplicate = l.addable() && lines.value(l.product()->source.productId.toLongLong()) > 1;
}

bool QuickOrder::setQuantity(int line, const QString& text)
{
    if (line < 0 || line >= m_lines.size())
        return false;
    const std::optional<double> q = QuickOrderList::quantityOf(text);
    if (!q)
        return false;
    setQuantity(line, *q);
    return true;
}

int QuickOrder::duplicateCount() const
{
    int n = 0;
    for (const Line& l : m_lines)
        n += l.duplicate ? 1 : 0;
    return n;
}

double QuickOrder::netTotal() const
{
    double total = 0;
    for (const Line& l : m_lines)
        if (l.addable())
            total += l.product()->netPrice.toDouble() * l.quantity();
    return total;
}

bool QuickOrder::resolveKnown(const QList<Known>& known, ExportProgress& progress)
{
    // The products' codes as they are now: the search is asked by code, as for a list the dealer pastes.
    QStringList ids;
    for (const Known& k : known)
        if (!k.productId.isNull())
            ids << QString::number(k.productId.toLongLong());
    QHash<qint64, QString> codes;
    if (!ids.isEmpty()) {
        DataSet read(QStringLiteral("QuickOrderCodes"), m_basket.dataModule().VelmData);
        read.setSql(QStringLiteral("SELECT ID, KOD FROM STOK WHERE ID IN (%1)").arg(ids.join(u',')));
        read.open();
        for (read.first(); !read.eof(); read.next())
            codes.insert(read.fieldByName(QStringLiteral("ID")).value().toLongLong(),
                         read.fieldByName(QStringLiteral("KOD")).asString());
    }
    QList<QuickOrderLine> input;
    input.reserve(known.size());
    for (const Known& k : known) {
        QuickOrderLine line;
        line.text = k.text;
        line.code = k.productId.isNull() ? QString() : codes.value(k.productId.toLongLong());
        line.quantity = k.quantity;
        line.quantityValid = k.quantity > 0;
        line.quantityText = NumberFormat::shortest(k.quantity);
        input << line;
    }
    if (!resolve(input, progress))
        return false;
    // The line's own product only: its code may also be another product's OEM or second code.
    for (int i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        const qint64 wanted = known[i].productId.isNull() ? -1 : known[i].productId.toLongLong();
        QList<Product> own;
        for (const Product& p : line.products)
            if (p.source.productId.toLongLong() == wanted)
                own << p;
        line.products = own;
        line.chosen = own.isEmpty() ? -1 : 0;
        updateStatus(line);
    }
    markDuplicates();
    return true;
}

void QuickOrder::setQuantity(int line, double quantity)
{
    if (line < 0 || line >= m_lines.size())
        return;
    Line& l = m_lines[line];
    l.edited = true;
    l.editedQuantity = quantity;
    m_quantities.insert(l.input.text, quantity);
    updateStatus(l);
    markDuplicates();
}

void QuickOrder::choose(int line, int product)
{
    if (line < 0 || line >= m_lines.size())
        return;
    Line& l = m_lines[line];
    l.chosen = product >= 0 && product < l.products.size() ? product : -1;
    const QString key = codeKey(l.input.wholeCode.isEmpty() ? l.input.code : l.input.wholeCode);
    if (const Product* p = l.product())
        m_picks.insert(key, {p->source.productId.toLongLong(), p->wholeLine});
    else
        m_picks.remove(key);
    updateStatus(l);
    markDuplicates();
}

int QuickOrder::count(Status status) const
{
    int n = 0;
    for (const Line& l : m_lines)
        n += l.status == status ? 1 : 0;
    return n;
}

int QuickOrder::addableCount() const
{
    int n = 0;
    for (const Line& l : m_lines)
        n += l.addable() ? 1 : 0;
    return n;
}

QuickOrder::Outcome QuickOrder::addToBasket(ExportProgress& progress)
{
    Outcome outcome;
    QList<int> todo;
    for (int i = 0; i < m_lines.size(); ++i) {
        m_lines[i].note.clear();
        if (m_lines[i].addable())
            todo << i;
    }
    if (todo.isEmpty())
        return outcome;

    // A product on several lines is summed only when the dealer says so; else its first line is added and the
    // others stay listed.
    QSet<int> repeats;
    {
        QHash<qint64, int> first;
        for (int i : todo) {
            const qint64 id = m_lines[i].product()->source.productId.toLongLong();
            if (first.contains(id))
                repeats.insert(i);
            else
                first.insert(id, i);
        }
    }
    if (!repeats.isEmpty()
        && !Dialogs::question(QStringLiteral("Listede %1 satır, önceki bir satırla aynı ürün. Miktarlar "
                                             "toplanarak eklensin mi? (Hayır: her üründen yalnız ilk satır "
                                             "eklenir.)")
                                  .arg(repeats.size()),
                              QStringLiteral("Onay"), Dialogs::Icon::Question)) {
        QList<int> firsts;
        for (int i : todo) {
            if (repeats.contains(i)) {
                m_lines[i].note = QStringLiteral("Listede tekrar ediyor, eklenmedi.");
                ++outcome.repeated;
            } else {
                firsts << i;
            }
        }
        todo = firsts;
    }

    BasketStore::BasketQuantities basket = m_basket.basketQuantities();
    // The question a single add asks for a product already in the basket, asked once for all of them. A
    // product named twice in the list but not in the basket before is simply added up.
    QSet<qint64> present;
    for (int i : todo) {
        const qint64 id = m_lines[i].product()->source.productId.toLongLong();
        if (basket.contains(id))
            present.insert(id);
    }
    BasketStore::InBasket ifPresent = BasketStore::InBasket::Raise;
    if (!present.isEmpty()
        && !Dialogs::question(
            QStringLiteral("Listedeki %1 ürün sepetinizde zaten var. Miktarları arttırılsın mı?").arg(present.size()),
            QStringLiteral("Onay"), Dialogs::Icon::Question))
        ifPresent = BasketStore::InBasket::Keep;

    QSet<int> added;
    {
        const ProgressRun run(progress, QStringLiteral("Ürünler sepete ekleniyor..."), int(todo.size()));
        // The writes go at the end as one request that commits them all or none, with the basket window's
        // listing (a cancel sends those of the lines before it): a failure leaves the basket as it was.
        m_basket.dropAdds();
        for (int n = 0; n < todo.size(); ++n) {
            if (n % ProgressStep == 0 && !progress.update(n)) {
                outcome.cancelled = true;
                break;
            }
            Line& line = m_lines[todo[n]];
            const BasketStore::SourceRow& source = line.product()->source;
            const BasketStore::InBasket rule =
                present.contains(source.productId.toLongLong()) ? ifPresent : BasketStore::InBasket::Raise;
            switch (m_basket.addProduct(source, BasketStore::Source::Search, line.quantity(), rule, &basket)) {
            case BasketStore::AddOutcome::Added:
                ++outcome.added;
                added.insert(todo[n]);
                break;
            case BasketStore::AddOutcome::Raised:
                ++outcome.raised;
                added.insert(todo[n]);
                break;
            case BasketStore::AddOutcome::Kept:
                ++outcome.kept;
                line.note = QStringLiteral("Sepette mevcut, miktarı arttırılmadı.");
                break;
            case BasketStore::AddOutcome::NoPrice:
                ++outcome.noPrice;
                line.note = QStringLiteral("Döviz kuru tanımlı olmadığı için fiyatı hesaplanamıyor.");
                break;
            }
        }
        m_basket.sendAdds();
        if (!outcome.cancelled)
            progress.update(int(todo.size()));
    }
    if (outcome.cancelled)
        for (int i : todo)
            if (!added.contains(i) && m_lines[i].note.isEmpty())
                m_lines[i].note = QStringLiteral("İptal edildi, eklenmedi.");

    QList<Line> rest;
    for (int i = 0; i < m_lines.size(); ++i)
        if (!added.contains(i))
            rest << m_lines[i];
    m_lines = rest;
    markDuplicates();
    return outcome;
}

QString QuickOrder::remainingText() const
{
    QStringList texts;
    // The header goes with the lines, so that they are read by the same columns again.
    if (!m_header.isEmpty() && !m_lines.isEmpty())
        texts << m_header;
    for (const Line& l : m_lines)
        texts << l.input.text;
    return texts.join(u'\n');
}
