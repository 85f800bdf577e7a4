#pragma once

#include "tests/support/HostTool.h"

#include <httplib.h>

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <chrono>
#include <stdexcept>
#include <thread>

// Waits until a server started on another thread accepts connections; gives up after ten seconds.
template <typename Server>
void waitUntilRunning(const Server& server)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the loopback server did not start within ten seconds");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A real HTTP server on 127.0.0.1 for one test; routes are added before start().
class LoopbackServer
{
public:
    httplib::Server server;

    void start()
    {
        // Under Wine the server's shutdown at times hangs: its worker threads, ending together, block in
        // winpthreads' own lock while the pool joins them. One worker serves the tests' one client as well.
        if (underWine())
            server.new_task_queue = [] { return new httplib::ThreadPool(1); };
        m_port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        waitUntilRunning(server);
    }
    ~LoopbackServer()
    {
        server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QUrl url(const QString& path) const { return QUrl(baseUrl() + path); }

private:
    int m_port = 0;
    std::thread m_thread;
};

// A port on which nothing listens (bound and released again).
inline int refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}
