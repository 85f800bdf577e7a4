#pragma once

#include "tests/support/HostTool.h"

#include <QString>
#include <QStringList>

// A throw-away https certificate for 127.0.0.1 (EC P-256, two days), made with the openssl command as a
// vendor's own server would have one: true when `cert` and `key` were written.
inline bool makeSelfSignedCertificate(const QString& cert, const QString& key)
{
    return runHostTool(QStringLiteral("openssl"),
                       {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                        QStringLiteral("-nodes"), QStringLiteral("-keyout"), hostPath(key), QStringLiteral("-out"),
                        hostPath(cert), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                        QStringLiteral("subjectAltName=IP:127.0.0.1")})
        .succeeded();
}
