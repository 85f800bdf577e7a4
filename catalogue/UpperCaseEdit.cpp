/*
 * Keeps a line edit's text in Turkish upper case in one of two ways. In All mode each user edit is
 * rewritten after it happens. In Typed mode each printable key press is upper-cased before it is
 * inserted, and Enter is turned into the enterPressed signal.
 */
#include "catalogue/UpperCaseEdit.h"

#include "toolkit/TurkishText.h"

#include <QKeyEvent>

UpperCaseEdit::UpperCaseEdit(Mode mode, QWidget* parent)
    : QLineEdit(parent)
    , m_mode(mode)
{
    if (m_mode == Mode::All) {
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            const QString upper = TurkishText::toUpper(text);
            // Text that is already upper case is left alone, so the cursor stays where the edit
            // put it.
            if (upper == text)
                return;
            const int cursor = cursorPosition();
            setText(upper);
            // setText moves the cursor to the end; the old position is restored, clamped to the
            // new length, so typing in the middle keeps its place.
            setCursorPosition(qMin(cursor, int(upper.size())));
        });
    }
}

void UpperCaseEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_mode == Mode::Typed) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            Q_EMIT enterPressed();
            return;
        }
        const QString typed = event->text();
        // Control and Alt chords and non-printable keys fall through to QLineEdit, so pasting
        // keeps its case in this mode.
        const bool printable = !typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                               && typed.at(0).isPrint();
        if (printable) {
            insert(TurkishText::toUpper(typed));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
