/*
 * Builds the basket window: an upper box that holds the BasketLines grid, and a lower row with the
 * send and list buttons, the delivery method radios and the note. Enter in the grid and every
 * button click are wired through ErrorBox::connect to handlers, and most of those pass straight to
 * BasketLines. FormShow reloads the lines and builds the delivery radios from
 * OrderSender::deliveryMethods; deliveryMethod later reads the id stored on the checked radio.
 * Sending posts any open edit, then hands the delivery method and the note to OrderSender.
 * "Listeden Ekle" opens a TQuickOrderForm, and its basketChanged signal reloads the lines.
 */
#include "orders/TBasketForm.h"

#include "app/TB2BMain.h"
#include "basket/BasketLines.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "orders/OrderSender.h"
#include "orders/TQuickOrderForm.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Starts null; the GlobalWindow base is given this pointer as a template argument.
TBasketForm* BasketForm = nullptr;

namespace {

// The dynamic property in which each delivery radio carries its method id. FormShow writes it and
// deliveryMethod reads it, so both must use this one name.
const char* const TagProperty = "tag";

} // namespace

TBasketForm::TBasketForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("BasketForm"));
    setWindowTitle(QStringLiteral("Sepetim")); // its toolbar button's; names its exports
    setWindowFlags(Qt::FramelessWindowHint);
    resize(1024, 605);

    auto* upper = new QGroupBox(QStringLiteral("Sepetim"));
    upper->setObjectName(QStringLiteral("basketBox"));
    // The grid inside BasketLines is the one whose enterPressed signal is connected at the end of
    // the constructor.
    m_lines = new BasketLines(BasketLines::Host::Basket);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(4, 4, 4, 4);
    upperLayout->addWidget(m_lines);

    auto* lower = new QGroupBox(QStringLiteral("Sepetim"));
    lower->setObjectName(QStringLiteral("orderBox"));
    lower->setFixedHeight(141);
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(6, 4, 6, 6);

    m_recalculate = new QPushButton(QStringLiteral("Yeniden Hesapla"));
    m_recalculate->setObjectName(QStringLiteral("cxButton1"));
    // The recalculate, delete and select-all buttons are hidden but still connected, and their
    // handlers still run from other paths: Enter in the grid calls cxButton1Click.
    m_recalculate->hide();
    m_send = new QPushButton(QStringLiteral("Sipariş Gönder"));
    m_send->setObjectName(QStringLiteral("cxButton3"));
    m_send->setMinimumSize(130, 90);
    QFont bold = m_send->font();
    bold.setBold(true);
    m_send->setFont(bold);

    m_fromList = new QPushButton(QStringLiteral("Listeden Ekle"));
    m_fromList->setObjectName(QStringLiteral("btnListe"));
    m_fromList->setMinimumSize(110, 90);
    m_fromList->setToolTip(QStringLiteral("Ürün kodu ve miktar listesini yapıştırarak ya da bir CSV / Excel "
                                          "dosyasından sepete ekleyin"));

    m_deliveryBox = new QGroupBox(QStringLiteral("Teslimat Şekli"));
    m_deliveryBox->setObjectName(QStringLiteral("deliveryBox"));
    // 185 pixels unless a method's name needs more: a cut name could not be told from another.
    m_deliveryBox->setMinimumWidth(185);
    m_deliveryBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The layout is not kept in a member; FormShow reaches it through m_deliveryBox->layout() to
    // add the radios.
    new QVBoxLayout(m_deliveryBox);
    // A QButtonGroup is exclusive by default, so at most one delivery radio is checked at a time.
    m_delivery = new QButtonGroup(this);

    auto* noteBox = new QGroupBox(QStringLiteral("Siparişinize Not Ekleyebilirsiniz"));
    noteBox->setObjectName(QStringLiteral("noteBox"));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("note"));
    auto* noteLayout = new QVBoxLayout(noteBox);
    noteLayout->setContentsMargins(4, 4, 4, 4);
    noteLayout->addWidget(m_note);

    m_delete = new QPushButton(QStringLiteral("Sil"));
    m_delete->setObjectName(QStringLiteral("cxButton4"));
    m_delete->hide();
    m_selectAll = new QPushButton(QStringLiteral("Tümünü Seç"));
    m_selectAll->setObjectName(QStringLiteral("cxButton2"));
    m_selectAll->hide();

    row->addWidget(m_recalculate);
    row->addWidget(m_send);
    row->addWidget(m_fromList);
    row->addWidget(m_deliveryBox);
    // The note box takes stretch 1, so it gets all the width left over by the buttons and the
    // fixed-width delivery box.
    row->addWidget(noteBox, 1);
    row->addWidget(m_delete);
    row->addWidget(m_selectAll);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(upper, 1);
    layout->addWidget(lower);

    ErrorBox::connect(m_lines->grid(), &DataGrid::enterPressed, this, &TBasketForm::cxGrid1DBTableView1KeyPress);
    ErrorBox::connect(m_recalculate, &QPushButton::clicked, this, &TBasketForm::cxButton1Click);
    ErrorBox::connect(m_selectAll, &QPushButton::clicked, this, &TBasketForm::cxButton2Click);
    ErrorBox::connect(m_send, &QPushButton::clicked, this, &TBasketForm::cxButton3Click);
    ErrorBox::connect(m_delete, &QPushButton::clicked, this, &TBasketForm::cxButton4Click);
    ErrorBox::connect(m_fromList, &QPushButton::clicked, this, &TBasketForm::btnListeClick);
}

void TBasketForm::FormShow()
{
    m_lines->reload();
    // The radios are built only on the first show. Later shows find buttons already in the group
    // and do not read the method list again.
    if (m_delivery->buttons().isEmpty()) {
        for (const OrderSender::DeliveryMethod& method : OrderSender::deliveryMethods()) {
            auto* radio = new QRadioButton(method.caption);
            radio->setProperty(TagProperty, method.id);
            // Room above the capitals for "İ", "Ö" and "Ü": the label is clipped to the button.
            radio->setMinimumHeight(radio->fontMetrics().height() + 6);
            m_delivery->addButton(radio);
            m_deliveryBox->layout()->addWidget(radio);
        }
    }
    // Every show checks the first radio again, so a choice made during an earlier show is reset.
    // When no methods were returned, nothing is checked and deliveryMethod gives a null QVariant.
    if (!m_delivery->buttons().isEmpty())
        m_delivery->buttons().constFirst()->setChecked(true);
}

QVariant TBasketForm::deliveryMethod() const
{
    const QAbstractButton* chosen = m_delivery->checkedButton();
    // Checked radios exist only after FormShow has built them, so before that this returns null.
    return chosen ? chosen->property(TagProperty) : QVariant();
}

void TBasketForm::cxGrid1DBTableView1KeyPress()
{
    cxButton1Click();
}

void TBasketForm::cxButton1Click()
{
    m_lines->recalculate();
}

void TBasketForm::cxButton2Click()
{
    m_lines->markAll();
}

void TBasketForm::cxButton3Click()
{
    // What is still typed in a cell counts: it is posted before the marked lines are read. A text that was
    // refused (the dealer has just been told why) ends the sending with nothing written; a post the database
    // refuses throws and ends it the same way.
    if (!m_lines->grid()->commitEdit())
        return;
    if (DM->BasketGet->isEditing())
        DM->BasketGet->post();

    OrderSender sender;
    const QString note = m_note->toPlainText();
    // Only NothingMarked is told apart here. Any other outcome that send returns is reported as a
    // completed order.
    if (sender.send(deliveryMethod(), note) == OrderSender::Outcome::NothingMarked) {
        Dialogs::message(QStringLiteral("Lütfen sepete ürün ekleyin ya da sepetteki ürünlerden sipariş etmek "
                                        "istediklerinize onay verin."));
        return;
    }
    Dialogs::message(QStringLiteral("Sipariş Tamamlandı"));
    // The counter is restarted only when B2BMain is set.
    if (B2BMain)
        B2BMain->startBasketCounter();
}

void TBasketForm::cxButton4Click()
{
    m_lines->deleteLine();
}

// The menu handlers below pass straight to BasketLines. S1Click calls removeLine, while
// cxButton4Click calls deleteLine.
void TBasketForm::i1Click()
{
    m_lines->mark();
}

void TBasketForm::N1Click()
{
    m_lines->unmark();
}

void TBasketForm::S1Click()
{
    m_lines->removeLine();
}

void TBasketForm::StokAnalizi1Click()
{
    m_lines->showHistory();
}

void TBasketForm::btnListeClick()
{
    // Modal over the basket; it lists the basket again each time lines go in.
    auto* form = new TQuickOrderForm(this);
    // No pointer to the form is kept: it deletes itself when closed, and each click creates a new
    // one.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // show() returns at once even though the form is application-modal, so this handler ends while
    // the form is still open.
    form->setWindowModality(Qt::ApplicationModal);
    ErrorBox::connect(form, &TQuickOrderForm::basketChanged, this, [this] {
        // The basket counter is restarted only when B2BMain is set, as after a send.
        m_lines->reload();
        if (B2BMain)
            B2BMain->startBasketCounter();
    });
    form->show();
}
