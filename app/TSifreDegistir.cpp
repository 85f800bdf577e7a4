/*
 * A modal, fixed-size dialog for changing a password, with three masked boxes (current, new,
 * repeated) and "Onayla" / "İptal" buttons. "Onayla" passes the three texts to
 * UserPassword::change, which makes every check and shows every message. The dialog closes with
 * accept() only when that returns Changed. An event filter on the boxes turns Enter into a step to
 * the next box. Every attempt, "İptal" and Escape empty the boxes and put the focus back on the
 * first one.
 */
#include "app/TSifreDegistir.h"

#include "app/UserPassword.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/ErrorBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSifreDegistir* SifreDegistir = nullptr;

namespace {

// Makes one masked box without a parent; the form layout reparents it when its row is added.
QLineEdit* passwordBox(const QString& name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // echo "*"
    box->setMinimumWidth(150);
    return box;
}

} // namespace

TSifreDegistir::TSifreDegistir(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("SifreDegistir"));
    setWindowTitle(QStringLiteral("Şifre Değiştir"));
    // Single-line border, no title-bar buttons: the title strip is drawn here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(10);
    CaptionBar::install(this, content);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    m_current = passwordBox(QStringLiteral("currentBox"));
    m_new = passwordBox(QStringLiteral("newBox"));
    m_repeat = passwordBox(QStringLiteral("repeatBox"));
    form->addRow(new QLabel(QStringLiteral("Mevcut Şifreniz :")), m_current);
    form->addRow(new QLabel(QStringLiteral("Yeni Şifre :")), m_new);
    form->addRow(new QLabel(QStringLiteral("Yeni Şifre (Tekrar) :")), m_repeat);
    content->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(QStringLiteral("Onayla"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_cancel = new QPushButton(QStringLiteral("İptal"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // Both buttons get the same minimum size and sit right-aligned after the stretch.
    for (QPushButton* b : {m_confirm, m_cancel}) {
        b->setMinimumSize(90, 28);
        buttons->addWidget(b);
    }
    content->addLayout(buttons);

    // Enter walks through the boxes to "Onayla"; there it presses the focused button.
    for (QLineEdit* box : {m_current, m_new, m_repeat})
        box->installEventFilter(this);
    // The Tab order follows the same path as Enter, then continues onto the two buttons.
    setTabOrder(m_current, m_new);
    setTabOrder(m_new, m_repeat);
    setTabOrder(m_repeat, m_confirm);
    setTabOrder(m_confirm, m_cancel);

    ErrorBox::connect(m_confirm, &QPushButton::clicked, this, &TSifreDegistir::btnOnaylaClick);
    ErrorBox::connect(m_cancel, &QPushButton::clicked, this, &TSifreDegistir::btnIptalClick);
    // Fixes the dialog to its layout's size hint. This relies on the layout that
    // CaptionBar::install set on the dialog.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TSifreDegistir::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter key presses are handled; every other event goes to the base filter
    // unchanged.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only the three boxes are redirected; any other watched object falls through to
            // QDialog's handling.
            if (watched == m_current)
                m_new->setFocus();
            else if (watched == m_new)
                m_repeat->setFocus();
            else if (watched == m_repeat)
                m_confirm->setFocus();
            else
                return QDialog::eventFilter(watched, event);
            return true; // never the dialog's default button
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSifreDegistir::btnOnaylaClick()
{
    // The boxes are emptied whatever the outcome, a failed post included.
    struct EmptyAfter {
        TSifreDegistir* window;
        ~EmptyAfter() { window->emptyBoxes(); }
    } emptyAfter{this};
    // Every other result (TooShort, Declined, WrongCurrent, Mismatch) keeps the dialog open, with
    // the boxes emptied, for another try.
    if (UserPassword::change(m_current->text(), m_new->text(), m_repeat->text()) == UserPassword::Change::Changed)
        accept();
}

void TSifreDegistir::btnIptalClick()
{
    reject();
}

void TSifreDegistir::reject()
{
    // Emptied before closing, so the next showing starts with blank boxes.
    emptyBoxes();
    QDialog::reject();
}

void TSifreDegistir::emptyBoxes()
{
    for (QLineEdit* box : {m_current, m_new, m_repeat})
        box->clear();
    // The focus goes back to the first box, ready for the next attempt.
    m_current->setFocus();
}
