/*
 * Builds the fixed-size modal note dialog: a caption strip drawn inside the window, a text box,
 * and Save and Cancel buttons. FormShow centres the dialog on the main window and fills the box
 * with the current note. Save asks for confirmation, stores the text through OrderNote and closes
 * either way; Cancel rejects.
 */
#include "account/TOrderDetailForm.h"

#include "account/OrderNote.h"
#include "app/TB2BMain.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TOrderDetailForm* OrderDetailForm = nullptr;

namespace {
// The client area. The fixed size adds the caption strip's height and 2 pixels for the border.
constexpr int ClientWidth = 204;
constexpr int ClientHeight = 133;
} // namespace

TOrderDetailForm::TOrderDetailForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("OrderDetailForm"));
    setWindowTitle(QStringLiteral("Açıklama-Not Ekle"));
    // No title-bar buttons: the title strip is drawn here (window managers add buttons to any frame).
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // For example, the width is 204 + 2 = 206 and the height is 133 + CaptionBar::Height + 2.
    setFixedSize(ClientWidth + 2, ClientHeight + CaptionBar::Height + 2);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(9, 6, 9, 6);
    layout->setSpacing(6);
    CaptionBar::install(this, layout);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setFixedSize(185, 89);
    layout->addWidget(m_memo, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_save = new QPushButton(QStringLiteral("Kaydet"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_cancel = new QPushButton(QStringLiteral("İptal"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* b : {m_save, m_cancel}) {
        // Auto-default off, so neither button becomes the dialog's default when it takes focus.
        b->setAutoDefault(false);
        b->setFixedHeight(25);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    ErrorBox::connect(m_save, &QPushButton::clicked, this, &TOrderDetailForm::btnKaydetClick);
    ErrorBox::connect(m_cancel, &QPushButton::clicked, this, &TOrderDetailForm::btnIptalClick);
}

void TOrderDetailForm::FormShow()
{
    // Centred only while the main window is visible; otherwise the dialog keeps its last position.
    if (B2BMain && B2BMain->isVisible())
        move(B2BMain->frameGeometry().center() - rect().center());
    // Cleared first, so a note from an earlier showing never stays when the current note is empty.
    m_memo->clear();
    const QString note = OrderNote::current();
    if (!note.isEmpty())
        m_memo->setPlainText(QString(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_memo->setFocus();
}

void TOrderDetailForm::btnKaydetClick()
{
    // Answering no leaves the dialog open with the text kept.
    if (!Dialogs::question(QStringLiteral("Notunuz Kaydediliyor Onaylıyor musunuz?"), QStringLiteral("Not Ekle"),
                           Dialogs::Icon::Question))
        return;
    // A note that cannot be stored is told in the error box; either way the dialog closes.
    const bool saved = ErrorBox::guarded([this] { OrderNote::save(m_memo->toPlainText()); });
    // The success message appears only when the store succeeded.
    if (saved)
        Dialogs::message(QStringLiteral("Notunuz Başarıyla Eklendi"));
    accept();
}

void TOrderDetailForm::btnIptalClick()
{
    reject();
}
