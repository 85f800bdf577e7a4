/*
 * Plays the server side of a TDS pre-login followed by a TLS handshake on a localhost port, so
 * that a client's encrypted connection setup can be checked. The constructor starts a thread
 * running serve and blocks until that thread reports its port. serve accepts one client, reads its
 * pre-login, records the client's encryption option and sends a fixed reply. It then runs the
 * handshake and stores the outcome in m_result, which handshakeCompleted polls. The destructor
 * sets m_stop and joins the thread.
 */
#include "tests/data/TdsTlsResponder.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtGlobal>

#include <chrono>
#include <future>
#include <memory>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <string>

namespace {

constexpr unsigned char PreLogin = 0x12;
constexpr unsigned char Reply = 0x04;

// Reads exactly size bytes, waiting up to ten seconds whenever nothing is buffered. A time-out, an
// error or a closed socket returns false, possibly with part of data already filled.
bool readAll(QTcpSocket& socket, unsigned char* data, size_t size)
{
    while (size > 0) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(10000))
            return false;
        const qint64 n = socket.read(reinterpret_cast<char*>(data), qint64(size));
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readPacket(QTcpSocket& socket, std::string& body)
{
    unsigned char header[8];
    if (!readAll(socket, header, sizeof header))
        return false;
    // The length in header bytes 2 and 3 is big-endian and includes the 8-byte header, so a length
    // of 20 leaves a 12-byte body; any length under 8 is rejected.
    const size_t length = (size_t(header[2]) << 8) | header[3];
    if (length < 8)
        return false;
    body.assign(length - 8, '\0');
    return readAll(socket, reinterpret_cast<unsigned char*>(body.data()), body.size());
}

bool sendPacket(QTcpSocket& socket, unsigned char type, const std::string& body)
{
    const size_t length = body.size() + 8;
    // Builds the 8-byte header with the same big-endian length: a 30-byte body gives a length of
    // 38, sent as 0x00 0x26.
    std::string packet{char(type), 1, char(length >> 8), char(length & 0xff), 0, 0, 1, 0};
    packet += body;
    if (socket.write(packet.data(), qint64(packet.size())) != qint64(packet.size()))
        return false;
    // Waits until the whole packet has left, since the caller may close the socket or block on a
    // read right after.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(10000))
            return false;
    return true;
}

// The value of the ENCRYPTION option in a pre-login body (token, offset and length per option, 0xff ends).
int encryptionOption(const std::string& body)
{
    // Steps through 5-byte entries until the 0xff terminator or until a full entry no longer fits.
    // An offset outside the body is skipped, and -1 means that no entry matched.
    for (size_t i = 0; i + 5 <= body.size() && uchar(body[i]) != 0xff; i += 5) {
        const size_t offset = (size_t(uchar(body[i + 1])) << 8) | uchar(body[i + 2]);
        if (uchar(body[i]) == 0x01 && offset < body.size())
            return uchar(body[offset]);
    }
    return -1;
}

// VERSION (6 bytes) and ENCRYPTION = on, after the option table and its terminator.
std::string preLoginReply()
{
    const unsigned char reply[] = {0x00, 0, 11, 0, 6, 0x01, 0, 17, 0, 1, 0xff, 15, 0, 0x07, 0xd0, 0, 0, 0x01};
    return std::string(reinterpret_cast<const char*>(reply), sizeof reply);
}

bool handshake(QTcpSocket& socket, const QString& certificate, const QString& key)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // SQL Server's pre-login handshake is TLS 1.2: the client's last flight is answered by the server's.
    SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
    bool completed = false;
    if (SSL_CTX_use_certificate_file(context, QFile::encodeName(certificate).constData(), SSL_FILETYPE_PEM) == 1
        && SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(key).constData(), SSL_FILETYPE_PEM) == 1) {
        SSL* tls = SSL_new(context);
        BIO* in = BIO_new(BIO_s_mem());
        BIO* out = BIO_new(BIO_s_mem());
        // SSL_set_bio hands both memory BIOs to tls, so SSL_free releases them with it. TLS
        // records pass through these buffers instead of the socket, so each flight can be wrapped
        // in a packet.
        SSL_set_bio(tls, in, out);
        SSL_set_accept_state(tls);
        for (;;) {
            // Each pass sends whatever the handshake produced before checking for completion, so
            // the server's last flight still reaches the client.
            const int r = SSL_do_handshake(tls);
            std::string flight(size_t(BIO_ctrl_pending(out)), '\0');
            if (!flight.empty()
                && (BIO_read(out, flight.data(), int(flight.size())) != int(flight.size())
                    || !sendPacket(socket, PreLogin, flight)))
                break;
            if (r == 1) {
                completed = true;
                break;
            }
            std::string body;
            // Anything other than a request for more input ends the handshake as failed; otherwise
            // the next packet's body is fed into the TLS input buffer.
            if (SSL_get_error(tls, r) != SSL_ERROR_WANT_READ || !readPacket(socket, body))
                break;
            BIO_write(in, body.data(), int(body.size()));
        }
        SSL_free(tls);
    }
    SSL_CTX_free(context);
    // Clears this thread's OpenSSL error queue, so a failure here does not surface in later
    // OpenSSL calls.
    ERR_clear_error();
    return completed;
}

} // namespace

TdsTlsResponder::TdsTlsResponder(const QString& certificatePem, const QString& keyPem)
    : m_certificate(certificatePem)
    , m_key(keyPem)
{
    // The listening socket belongs to the thread that waits on it; it tells the port (0: it could not listen).
    std::promise<int> listening;
    std::future<int> port = listening.get_future();
    m_thread = std::thread([this, &listening] { serve(listening); });
    // Blocks until serve has listened or failed. A port of 0 marks the result as failed at once,
    // so handshakeCompleted does not wait.
    m_port = port.get();
    if (m_port == 0)
        m_result = 0;
}

TdsTlsResponder::~TdsTlsResponder()
{
    // m_stop ends serve's wait for a client within one 50 ms step.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TdsTlsResponder::serve(std::promise<int>& listening)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        listening.set_value(0);
        return;
    }
    listening.set_value(server.serverPort());
    // Waits ten seconds for the one client, in short steps so that a responder nobody called ends at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.hasPendingConnections() && !m_stop && std::chrono::steady_clock::now() < deadline)
        server.waitForNewConnection(50);
    std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
    if (!client) {
        m_result = 0;
        return;
    }
    std::string body;
    bool completed = readPacket(*client, body);
    if (completed)
        m_clientEncryption = encryptionOption(body);
    // The reply and the handshake run only after a packet was read, and each step runs only if the
    // one before it succeeded.
    completed = completed && sendPacket(*client, Reply, preLoginReply()) && handshake(*client, m_certificate, m_key);
    client->close();
    m_result = completed ? 1 : 0;
}

bool TdsTlsResponder::handshakeCompleted()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 5 ms for up to ten seconds, and a result that is still negative then counts as
    // not completed.
    while (m_result < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_result == 1;
}
