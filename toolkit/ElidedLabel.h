#pragma once

#include <QLabel>

// A one-line label that ends with "…" when its text does not fit, and then shows the whole text as a hint.
// text() stays the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    bool isElided() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
