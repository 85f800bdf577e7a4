#pragma once

#include <QString>
#include <atomic>
#include <future>
#include <thread>

// The part of SQL Server a client's certificate check meets: on 127.0.0.1 it answers one pre-login with
// "encryption on" and then runs the TLS handshake inside pre-login packets, as the server does, with the given
// certificate. It says whether the client completed the handshake (a client that refuses the certificate
// aborts it); the login that follows is not answered.
class TdsTlsResponder
{
public:
    TdsTlsResponder(const QString& certificatePem, const QString& keyPem);
    ~TdsTlsResponder();

    int port() const { return m_port; }
    // Waits (at most ten seconds) for the one connection to end; true when its handshake completed.
    bool handshakeCompleted();
    // The client's ENCRYPTION pre-login option (0 off, 1 on, 2 not supported, 3 required); -1 when it sent none.
    int clientEncryption() const { return m_clientEncryption; }

private:
    void serve(std::promise<int>& listening);

    QString m_certificate;
    QString m_key;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_result{-1}; // -1 running, 0 failed, 1 completed
    std::atomic<int> m_clientEncryption{-1};
    std::thread m_thread;
};
