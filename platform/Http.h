#pragma once

#include "platform/Failure.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// Plain HTTP GET through a fresh client per request, run to its end on the calling (user-interface) thread:
// the caller blocks while a local event loop runs. Redirects are not followed; any status outside 200-299
// fails. https is verified against the system's certificates.
namespace Http {

// The client's failure text is text() (what() in UTF-8).
// A failed request: its text names the address and the reason, in Turkish.
class Error : public Failure
{
public:
    using Failure::Failure;
    Error(const QUrl& address, const QString& reason);
};

struct Progress {
    qint64 received = 0;
    qint64 contentLength = -1; // the response's Content-Length, -1 when it has none
    bool chunked = false;      // the response's Transfer-Encoding contains "chunked"
};

using ProgressHandler = std::function<void(const Progress&)>;

// The body of a GET; throws Error.
QByteArray get(const QUrl& url, const ProgressHandler& onProgress = {});

// An optional extra PEM bundle of trusted roots (tests and private installations); empty: system's only.
// Returns how many certificates the file gave.
int setExtraCaCertificates(const QString& pemFile);

// The address names this computer (localhost, 127.0.0.0/8, ::1): a request to it never crosses a network.
bool isLoopback(const QUrl& url);

} // namespace Http
