/*
 * Lets the dealer re-order the lines of an earlier order. load() turns them into QuickOrder
 * look-ups, and showLines() rebuilds the whole table from m_order after every change.
 * quantityEdited() writes a typed quantity back into m_order before a queued rebuild.
 * btnSepeteClick() hands the addable lines to QuickOrder::addToBasket, reports what went in and
 * what did not, and closes the dialog. run() is the entry point: it refuses an empty selection,
 * never shows the dialog when the look-up is cancelled, and refreshes the main window's basket
 * caption on each basketChanged.
 */
#include "orders/TReorderForm.h"

#include "app/BasketStore.h"
#include "app/TB2BMain.h"
#include "report/ExportProgress.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/NumberFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TReorderForm::TReorderForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReorderForm"));
    setWindowTitle(QStringLiteral("Tekrar Sipariş"));
    resize(760, 420);

    auto* hint = new QLabel(QStringLiteral("Sepete eklenecek ürünler aşağıdadır. Miktarı değiştirmek için miktar "
                                           "hücresine yazın; Enter ile sepete ekleyin, Esc ile vazgeçin."));
    hint->setWordWrap(true);
    m_table = new QTableWidget(0, ColumnCount);
    m_table->setObjectName(QStringLiteral("lines"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Ürün Kodu"), QStringLiteral("Ürün Adı"),
                                        QStringLiteral("Net Fiyat"), QStringLiteral("Miktar"),
                                        QStringLiteral("Durum")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key press starts editing, so the dealer can type a quantity straight into the cell that
    // showLines() selects, without double-clicking first.
    m_table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_table->setColumnWidth(Code, 130);
    m_table->setColumnWidth(NetPrice, 100);
    m_table->setColumnWidth(Quantity, 70);
    m_table->setColumnWidth(Status, 200);

    m_footer = new QLabel;
    m_footer->setObjectName(QStringLiteral("footer"));
    m_add = new QPushButton(QStringLiteral("Sepete Ekle"));
    m_add->setObjectName(QStringLiteral("btnSepete"));
    m_add->setDefault(true);
    m_add->setMinimumWidth(120);
    m_cancel = new QPushButton(QStringLiteral("Vazgeç"));
    m_cancel->setObjectName(QStringLiteral("btnVazgec"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_footer, 1);
    bottom->addWidget(m_add);
    bottom->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);

    ErrorBox::connect(m_add, &QPushButton::clicked, this, &TReorderForm::btnSepeteClick);
    ErrorBox::connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    ErrorBox::connect(m_table, &QTableWidget::itemChanged, this, &TReorderForm::quantityEdited);
}

// A note set on the line wins over its status. NotFound and BadQuantity get fixed texts, and every
// other status gives an empty string, which the form reads as "will be added".
QString TReorderForm::reason(const QuickOrder::Line& line)
{
    if (!line.note.isEmpty())
        return line.note;
    switch (line.status) {
    case QuickOrder::Status::NotFound: return QStringLiteral("Ürün artık satışta değil.");
    case QuickOrder::Status::BadQuantity: return QStringLiteral("Miktar sıfırdan büyük olmalı.");
    default: return QString();
    }
}

// Each reorder line becomes a Known entry carrying its product id, text and quantity. The table is
// filled even when the look-up was cancelled, though run() then never shows it.
bool TReorderForm::load(const QList<Reorder::Line>& lines)
{
    QList<QuickOrder::Known> known;
    for (const Reorder::Line& l : lines)
        known << QuickOrder::Known{l.productId, l.text, l.quantity};
    const bool done = m_order.resolveKnown(known, ExportProgress::current());
    showLines();
    return done;
}

void TReorderForm::showLines()
{
    // Set while items are created, so that quantityEdited() ignores the itemChanged signals that
    // setItem() raises for them.
    m_filling = true;
    m_table->setRowCount(int(m_order.lines().size()));
    for (int r = 0; r < m_order.lines().size(); ++r) {
        const QuickOrder::Line& line = m_order.lines()[r];
        const QuickOrder::Product* product = line.product();
        const auto set = [&](int column, const QString& text, bool editable, Qt::Alignment align) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            item->setToolTip(text);
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, column, item);
        };
        set(Code, product ? product->code : line.input.code, false, Qt::AlignLeft);
        set(Name, product ? product->name : line.input.text, false, Qt::AlignLeft);
        set(NetPrice,
            product && !product->netPrice.isNull()
                ? NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), product->netPrice.toDouble())
                : QString(),
            false, Qt::AlignRight);
        set(Quantity, NumberFormat::shortest(line.quantity()), product != nullptr, Qt::AlignRight);
        // An empty reason marks a line that will be added: its status cell reads "Eklenecek" on
        // green, otherwise it shows the reason on red.
        const QString why = reason(line);
        set(Status, why.isEmpty() ? QStringLiteral("Eklenecek") : why, false, Qt::AlignLeft);
        m_table->item(r, Status)->setBackground(why.isEmpty() ? QColor(0xe6, 0xf4, 0xe6) : QColor(0xfb, 0xe3, 0xe3));
    }
    m_filling = false;
    m_add->setEnabled(m_order.addableCount() > 0);
    m_footer->setText(QStringLiteral("Eklenecek: %1    Eklenemeyecek: %2")
                          .arg(m_order.addableCount())
                          .arg(m_order.lines().size() - m_order.addableCount()));
    // The first quantity the dealer can change has the focus.
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, Quantity)->flags() & Qt::ItemIsEditable) {
            m_table->setCurrentCell(r, Quantity);
            break;
        }
}

void TReorderForm::quantityEdited(QTableWidgetItem* item)
{
    // Skips changes made while filling and any column but the quantity, which is the only editable
    // one, and only for found products.
    if (m_filling || item->column() != Quantity)
        return;
    double value = 0;
    // Text that readNumber rejects is passed on as 0, exactly like a typed zero.
    if (!NumberFormat::readNumber(item->text(), &value))
        value = 0;
    m_order.setQuantity(item->row(), value);
    const int row = item->row();
    // The rebuild is queued so it runs after this itemChanged handler returns, instead of
    // replacing the table's items while the signal for one of them is still being delivered. The
    // edited row's quantity is then selected again, because showLines() moves the focus to the
    // first editable quantity.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            showLines();
            m_table->setCurrentCell(row, Quantity);
        },
        Qt::QueuedConnection);
}

void TReorderForm::btnSepeteClick()
{
    // A click with no addable line only warns and leaves the dialog open for corrections.
    if (m_order.addableCount() == 0) {
        Dialogs::message(QStringLiteral("Sepete eklenecek satır yok."), QStringLiteral("Uyarı"),
                         Dialogs::Icon::Warning);
        return;
    }
    const QuickOrder::Outcome outcome = m_order.addToBasket(ExportProgress::current());
    // Emitted whatever the outcome, including a cancelled add, so that the caller re-counts the
    // basket.
    emit basketChanged();
    // Lines whose quantity was raised count as added in the total and are also named separately: 4
    // added and 2 raised read "6 satır (2 ...)".
    QString text = QStringLiteral("Sepete eklenen: %1 satır").arg(outcome.added + outcome.raised);
    if (outcome.raised > 0)
        text += QStringLiteral(" (%1 satırın miktarı arttırıldı)").arg(outcome.raised);
    text += u'.';
    if (outcome.cancelled)
        text = QStringLiteral("İşlem iptal edildi. ") + text;
    QStringList missing;
    // Every line the order still holds after adding is listed with its input text and its reason.
    for (const QuickOrder::Line& line : m_order.lines())
        missing << QStringLiteral("%1: %2").arg(line.input.text, reason(line));
    if (!missing.isEmpty())
        text += QStringLiteral("\nEklenmeyen %1 satır:\n").arg(missing.size()) + missing.join(u'\n');
    Dialogs::message(text, QStringLiteral("Bilgi"), Dialogs::Icon::Information);
    // The dialog closes after the report, whether or not the add was cancelled.
    accept();
}

void TReorderForm::run(const QList<Reorder::Line>& lines)
{
    if (lines.isEmpty()) {
        Dialogs::message(QStringLiteral("Tekrar sipariş için bir satır seçin."), QStringLiteral("Uyarı"),
                         Dialogs::Icon::Warning);
        return;
    }
    TReorderForm form(B2BMain);
    if (!form.load(lines))
        return;
    // Re-counts the session basket for the main window's caption each time lines go in. The null
    // check covers a missing main window.
    ErrorBox::connect(&form, &TReorderForm::basketChanged, &form, [] {
        if (B2BMain)
            B2BMain->setBasketCaption(BasketStore::session().UpdateBasketCount());
    });
    form.exec();
}
