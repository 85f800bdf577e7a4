/*
 * Reads a list of part codes and quantities, pasted or from a file, through QuickOrderList. It has
 * m_order resolve the list against the catalogue and shows each line in a preview table with its
 * product, price, stock, quantity and status. Both the check button and the file button go through
 * lookUp, then fillPreview, which calls fillRow for each row and then updateFooter. A quantity
 * typed into a cell or a product picked in a row's combo box goes back into m_order, and then
 * every row is filled again. m_filling is set while fillRow writes items, so quantityEdited
 * ignores those writes. Adding sends the addable lines to the basket, leaves the lines not added
 * in the paste box and emits basketChanged.
 */
#include "orders/TQuickOrderForm.h"

#include "report/ExportProgress.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/StockImages.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A null price shows as empty text rather than as zero. This is used both for each row's net price
// and for the footer total.
QString priceText(const QVariant& v)
{
    return v.isNull() ? QString() : NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), v.toDouble());
}

// For example, "ABC-100 - Filtre (Marka)". It labels each product in a row's picker.
QString productText(const QuickOrder::Product& p)
{
    return QStringLiteral("%1 - %2 (%3)").arg(p.code, p.name, p.brand);
}

} // namespace

TQuickOrderForm::TQuickOrderForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QuickOrderForm"));
    setWindowTitle(QStringLiteral("Listeden Ekle"));
    // Wider where the screen allows: the product names and the notes are the columns that need the room.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // qBound keeps each size between its two limits. A 1920×1040 screen gives min(1876, 1320) =
    // 1320 by min(920, 760) = 760; a 1280×720 screen gives 1236 by 600.
    resize(qBound(720, screen.width() - 44, 1320), qBound(520, screen.height() - 120, 760));

    auto* hint = new QLabel(QStringLiteral(
        "Ürün kodlarını ve miktarlarını yapıştırın (her satıra bir ürün; kod ile miktar arasında sekme, noktalı "
        "virgül, virgül ya da boşluk) veya bir CSV / metin / Excel dosyası açın. Miktarı yazılmayan satır 1 adet "
        "sayılır; miktarı önizlemede çift tıklayarak değiştirebilirsiniz."));
    hint->setWordWrap(true);
    m_paste = new QPlainTextEdit;
    m_paste->setObjectName(QStringLiteral("pasteBox"));
    m_paste->setPlaceholderText(QStringLiteral("Örnek:\n34-A.125\t2\nOEM 1234; 1.000"));
    m_paste->setFixedHeight(110);

    m_check = new QPushButton(QStringLiteral("Kontrol Et"));
    m_check->setObjectName(QStringLiteral("btnKontrol"));
    m_file = new QPushButton(QStringLiteral("Dosya Aç..."));
    m_file->setObjectName(QStringLiteral("btnDosya"));
    auto* inputButtons = new QVBoxLayout;
    inputButtons->addWidget(m_check);
    inputButtons->addWidget(m_file);
    inputButtons->addStretch();
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(m_paste, 1);
    inputRow->addLayout(inputButtons);

    // The nine labels below must stay in the same order as the column names Given to Note that are
    // used throughout this file.
    m_preview = new QTableWidget(0, ColumnCount);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setHorizontalHeaderLabels({QStringLiteral("Girilen Satır"), QStringLiteral("Ürün Kodu"),
                                          QStringLiteral("Ürün Adı"), QStringLiteral("Marka"),
                                          QStringLiteral("Net Fiyat"), QStringLiteral("Stok"), QStringLiteral("Miktar"),
                                          QStringLiteral("Durum"), QStringLiteral("Açıklama")});
    // Only the quantity is edited in place (its items alone are editable).
    m_preview->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->verticalHeader()->setDefaultSectionSize(26);
    m_preview->setIconSize(QSize(20, 20));
    QHeaderView* header = m_preview->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Name stretches over whatever the widths below leave. The other columns start at those widths
    // and can be dragged.
    header->setSectionResizeMode(Name, QHeaderView::Stretch);
    for (const auto& [column, width] : {std::pair{Given, 160},
                                        {Code, 130},
                                        {Brand, 80},
                                        {NetPrice, 95},
                                        {Stock, 40},
                                        {Quantity, 55},
                                        {Status, 120},
                                        {Note, 150}})
        m_preview->setColumnWidth(column, width);
    m_preview->setColumnHidden(Note, true); // shown once a line carries a note

    m_footer = new QLabel;
    m_footer->setObjectName(QStringLiteral("footer"));
    m_add = new QPushButton(QStringLiteral("Sepete Ekle"));
    m_add->setObjectName(QStringLiteral("btnSepete"));
    QFont bold = m_add->font();
    bold.setBold(true);
    m_add->setFont(bold);
    m_add->setMinimumWidth(120);
    m_copy = new QPushButton(QStringLiteral("Eklenmeyenleri Kopyala"));
    m_copy->setObjectName(QStringLiteral("btnKopyala"));
    auto* close = new QPushButton(QStringLiteral("Kapat"));
    close->setObjectName(QStringLiteral("btnKapat"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_footer, 1);
    bottom->addWidget(m_copy);
    bottom->addWidget(m_add);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(inputRow);
    layout->addWidget(m_preview, 1);
    layout->addLayout(bottom);

    ErrorBox::connect(m_check, &QPushButton::clicked, this, &TQuickOrderForm::btnKontrolClick);
    ErrorBox::connect(m_file, &QPushButton::clicked, this, &TQuickOrderForm::btnDosyaClick);
    ErrorBox::connect(m_add, &QPushButton::clicked, this, &TQuickOrderForm::btnSepeteClick);
    ErrorBox::connect(m_copy, &QPushButton::clicked, this, &TQuickOrderForm::btnKopyalaClick);
    ErrorBox::connect(close, &QPushButton::clicked, this, [this] { reject(); });
    // itemChanged fires for every item change, including the ones fillRow makes; quantityEdited
    // filters those out by m_filling and by column.
    ErrorBox::connect(m_preview, &QTableWidget::itemChanged, this, &TQuickOrderForm::quantityEdited);
    // Sets the counts and the enabled state of both buttons before any list has been read.
    updateFooter();
}

void TQuickOrderForm::btnKontrolClick()
{
    // The text is split by QuickOrderList's rules. The list comes back empty only when no line
    // yields a code.
    const QuickOrderList::List list = QuickOrderList::readText(m_paste->toPlainText());
    if (list.lines.isEmpty()) {
        Dialogs::message(QStringLiteral("Listede ürün kodu bulunamadı. Lütfen ürün kodlarını yapıştırın."),
                         QStringLiteral("Uyarı"), Dialogs::Icon::Warning);
        return;
    }
    lookUp(list);
}

void TQuickOrderForm::btnDosyaClick()
{
    const QString path = Dialogs::openFileName(
        QStringLiteral("Liste Dosyası Aç"),
        QStringLiteral("Liste Dosyaları (*.xlsx *.csv *.txt);;Excel Dosyaları (*.xlsx);;CSV / Metin Dosyaları (*.csv "
                       "*.txt)"));
    if (path.isEmpty())
        return;
    // A file that cannot be read throws (see readFile), ending the handler before the paste box or
    // the preview changes.
    const QuickOrderList::List list = QuickOrderList::readFile(path);
    if (list.lines.isEmpty()) {
        Dialogs::message(QStringLiteral("Dosyada ürün kodu bulunamadı."), QStringLiteral("Uyarı"),
                         Dialogs::Icon::Warning);
        return;
    }
    // The header goes into the box with the lines, so "Kontrol Et" after an edit reads the same columns.
    QStringList texts;
    // Because the header is put first, readText can find it again among the first HeaderRows rows.
    if (!list.header.isEmpty())
        texts << list.header;
    for (const QuickOrderLine& l : list.lines)
        texts << l.text;
    m_paste->setPlainText(texts.join(u'\n'));
    lookUp(list);
    // Shown only after the preview is filled, so the dealer sees the lines that were read behind
    // the message.
    if (list.hiddenRows > 0)
        Dialogs::message(QStringLiteral("Sayfadaki %1 gizli ya da filtrelenmiş satır okunmadı.").arg(list.hiddenRows),
                         QStringLiteral("Bilgi"), Dialogs::Icon::Information);
}

void TQuickOrderForm::lookUp(const QuickOrderList::List& list)
{
    m_order.resolve(list, ExportProgress::current());
    fillPreview();
}

void TQuickOrderForm::btnSepeteClick()
{
    if (m_order.addableCount() == 0) {
        Dialogs::message(QStringLiteral("Sepete eklenecek satır yok: bulunan ve miktarı geçerli bir ürün olmalı."),
                         QStringLiteral("Uyarı"), Dialogs::Icon::Warning);
        return;
    }
    const QuickOrder::Outcome outcome = m_order.addToBasket(ExportProgress::current());
    fillPreview();
    // The box keeps only the lines that were not added, so "Kontrol Et" afterwards reads just
    // those.
    m_paste->setPlainText(m_order.remainingText());
    emit basketChanged();
    // Raised lines count as added: with added 3 and raised 2 the text is "Sepete eklenen: 5 satır
    // (2 satırın miktarı arttırıldı)."
    QString text = QStringLiteral("Sepete eklenen: %1 satır").arg(outcome.added + outcome.raised);
    if (outcome.raised > 0)
        text += QStringLiteral(" (%1 satırın miktarı arttırıldı)").arg(outcome.raised);
    text += u'.';
    if (outcome.repeated > 0)
        text += QStringLiteral("\nListede tekrar eden %1 satır eklenmedi.").arg(outcome.repeated);
    // The cancel notice goes in front of the counts that were already built, so the dealer still
    // learns what went in before the cancel.
    if (outcome.cancelled)
        text = QStringLiteral("İşlem iptal edildi. ") + text;
    // After adding, m_order.lines() holds the lines that stayed behind; their count is the one
    // shown here.
    if (!m_order.lines().isEmpty())
        text += QStringLiteral("\nEklenmeyen %1 satır listede kaldı.").arg(m_order.lines().size());
    Dialogs::message(text, QStringLiteral("Bilgi"), Dialogs::Icon::Information);
}

void TQuickOrderForm::btnKopyalaClick()
{
    QGuiApplication::clipboard()->setText(m_order.remainingText());
}

void TQuickOrderForm::quantityEdited(QTableWidgetItem* item)
{
    // Without the m_filling check, every text fillRow writes would be sent to setQuantity again.
    if (m_filling || item->column() != Quantity)
        return;
    const int row = item->row();
    // When the text is refused, the warning is shown and the rows are still filled again. The cell
    // then shows what m_order holds: the shortest form of a valid quantity, or else the quantity
    // as given.
    if (!m_order.setQuantity(row, item->text()))
        Dialogs::message(QStringLiteral("\"%1\" geçerli bir miktar değil.").arg(item->text()), QStringLiteral("Uyarı"),
                         Dialogs::Icon::Warning);
    // Every row: a changed quantity may make or end a repeat elsewhere.
    for (int r = 0; r < m_order.lines().size(); ++r)
        fillRow(r);
    updateFooter();
}

void TQuickOrderForm::fillPreview()
{
    // Clearing first removes every item and cell widget, so no picker from the previous list stays
    // on a row; fillRow creates a picker only where none exists.
    m_preview->setRowCount(0); // the product pickers go with their rows
    m_preview->setRowCount(int(m_order.lines().size()));
    bool notes = false;
    for (int r = 0; r < m_order.lines().size(); ++r) {
        fillRow(r);
        notes = notes || !m_order.lines()[r].note.isEmpty();
    }
    // The Note column is shown only when at least one line has a note.
    m_preview->setColumnHidden(Note, !notes);
    updateFooter();
}

void TQuickOrderForm::fillRow(int row)
{
    // The old value is restored on return, so a fillRow called inside another handler leaves
    // m_filling as it found it.
    const QScopedValueRollback filling(m_filling, true);
    const QuickOrder::Line& line = m_order.lines()[row];
    // Items are reused, not replaced: a row is filled again from inside the signal of its edited item.
    const auto itemAt = [&](int column) {
        QTableWidgetItem* item = m_preview->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            // Only Quantity items stay editable; the others lose ItemIsEditable once, when they
            // are created.
            if (column != Quantity)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_preview->setItem(row, column, item);
        }
        return item;
    };
    const auto set = [&](int column, const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        QTableWidgetItem* item = itemAt(column);
        item->setText(text);
        item->setTextAlignment(align);
        item->setToolTip(text);
        // The background is cleared on every fill, so an earlier highlight goes away: the orange
        // of an unusual quantity or a status tint.
        item->setBackground(QBrush());
    };
    // A tab shows as a blank in a cell: the columns of the line as given stay apart.
    set(Given, QString(line.input.text).replace(u'\t', QStringLiteral(" | ")));
    const QuickOrder::Product* product = line.product();
    // Index 0 is the prompt and product i sits at index i + 1, so chosen = -1 (none picked yet)
    // shows the prompt.
    if (line.products.size() > 1) {
        auto* pick = qobject_cast<QComboBox*>(m_preview->cellWidget(row, Code));
        // An existing picker is kept as it is: its items and its current index are rebuilt only
        // after fillPreview has cleared the rows.
        if (!pick) {
            pick = new QComboBox;
            pick->addItem(QStringLiteral("Ürün seçiniz..."));
            for (const QuickOrder::Product& p : line.products) {
                // A line read two ways ("0 986 494 123"): each product says which reading it stands for.
                const QString reading = line.input.wholeCode.isEmpty() ? QString()
                                        : p.wholeLine
                                            ? QStringLiteral("%1 × 1: ").arg(line.input.wholeCode)
                                            : QStringLiteral("%1 × %2: ").arg(line.input.code, line.input.quantityText);
                pick->addItem(reading + productText(p));
            }
            pick->setCurrentIndex(line.chosen + 1);
            m_preview->setCellWidget(row, Code, pick);
            // The row is captured by value; index - 1 turns the prompt into -1.
            ErrorBox::connect(pick, &QComboBox::activated, this, [this, row](int index) {
                m_order.choose(row, index - 1);
                for (int r = 0; r < m_order.lines().size(); ++r) // a pick may make or end a repeat elsewhere
                    fillRow(r);
                updateFooter();
            });
        }
    } else {
        // A row with one product or none shows the code as plain text, and any picker left on it
        // is taken away.
        m_preview->removeCellWidget(row, Code);
        set(Code, product ? product->code : QString());
    }
    set(Name, product ? product->name : QString());
    set(Brand, product ? product->brand : QString());
    set(NetPrice, product ? priceText(product->netPrice) : QString(), Qt::AlignRight | Qt::AlignVCenter);
    // The stock cell gets an icon and a tooltip but no text, so it is fetched directly rather than
    // through set.
    QTableWidgetItem* stock = itemAt(Stock);
    const bool stocked = product && !product->stock.isEmpty();
    stock->setIcon(stocked ? StockImages::stockStatus(product->stock) : QIcon());
    stock->setToolTip(stocked ? product->stock : QString());
    set(Quantity, line.quantityValid() ? NumberFormat::shortest(line.quantity()) : line.input.quantityText,
        Qt::AlignRight | Qt::AlignVCenter);
    // This comes after set(Quantity, …), because set resets the background and the tooltip that
    // are written here.
    if (line.unusualQuantity()) {
        QTableWidgetItem* quantity = m_preview->item(row, Quantity);
        quantity->setBackground(QColor(0xff, 0xc8, 0x8c));
        // The tooltip shows the quantity as typed, or the cell's own text when the line held a
        // code alone.
        quantity->setToolTip(QStringLiteral("Miktar olağandışı: %1. Lütfen kontrol edin.")
                                 .arg(line.input.quantityText.isEmpty() ? quantity->text() : line.input.quantityText));
    }
    set(Status, line.duplicate ? QuickOrder::statusText(line.status) + QStringLiteral(" (tekrar)")
                               : QuickOrder::statusText(line.status));
    if (line.duplicate)
        m_preview->item(row, Status)->setToolTip(QStringLiteral("Bu ürün listede birden fazla satırda var."));
    set(Note, line.note);
    // Green for Found, yellow for Ambiguous, red for any other status.
    const QColor tint = line.status == QuickOrder::Status::Found       ? QColor(0xe6, 0xf4, 0xe6)
                        : line.status == QuickOrder::Status::Ambiguous ? QColor(0xff, 0xf4, 0xd6)
                                                                       : QColor(0xfb, 0xe3, 0xe3);
    m_preview->item(row, Status)->setBackground(tint);
}

void TQuickOrderForm::updateFooter()
{
    using S = QuickOrder::Status;
    // The chained arg calls fill %1 to %4 in order: found, ambiguous, not found, bad quantity.
    QString text = QStringLiteral("Bulundu: %1    Birden fazla ürün: %2    Bulunamadı: %3    Geçersiz miktar: %4")
                       .arg(m_order.count(S::Found))
                       .arg(m_order.count(S::Ambiguous))
                       .arg(m_order.count(S::NotFound))
                       .arg(m_order.count(S::BadQuantity));
    if (m_order.duplicateCount() > 0)
        text += QStringLiteral("    Tekrar eden: %1").arg(m_order.duplicateCount());
    text += QStringLiteral("\nEklenecek: %1 satır    Net toplam: %2")
                .arg(m_order.addableCount())
                .arg(priceText(m_order.netTotal()));
    m_footer->setText(text);
    // Adding is possible only when some line is addable; copying is possible whenever any line is
    // left.
    m_add->setEnabled(m_order.addableCount() > 0);
    m_copy->setEnabled(!m_order.lines().isEmpty());
}
