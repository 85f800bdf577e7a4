#pragma once

#include <QString>
#include <stdexcept>

// A report that cannot be prepared or written; the text is for the dealer.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};
