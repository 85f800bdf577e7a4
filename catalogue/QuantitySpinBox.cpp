/*
 * A spin box over free text: validation accepts every input, and each arrow step reads the text as
 * a number, adds the step count and writes the result back selected.
 */
#include "catalogue/QuantitySpinBox.h"

#include "toolkit/NumberFormat.h"

#include <QLineEdit>

QuantitySpinBox::QuantitySpinBox(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setAccelerated(true);
}

void QuantitySpinBox::setText(const QString& text)
{
    lineEdit()->setText(text);
}

void QuantitySpinBox::stepBy(int steps)
{
    double value = 0;
    // Unreadable text counts as zero, so stepping up from it gives one.
    if (!NumberFormat::readNumber(text(), &value))
        value = 0;
    setText(NumberFormat::shortest(value + steps));
    selectAll();
}

QValidator::State QuantitySpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled QuantitySpinBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}
