#pragma once

#include <QAbstractSpinBox>

// The order quantity box: any text can be typed (the window checks that it reads as a number); the arrows
// step a number by one.
class QuantitySpinBox : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit QuantitySpinBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
};
