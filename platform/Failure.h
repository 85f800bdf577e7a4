#pragma once

#include <QString>
#include <stdexcept>

// The one base type of the failures a dealer is shown. Whatever layer fails — the database, a report, a
// download, a file — throws a Failure (or a type derived from it) whose text is written for the dealer, in
// Turkish; the error box shows that text as it stands.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
