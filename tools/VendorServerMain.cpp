// vendor-server: the vendor's web server for the demo and the tests. Serves the files below a folder on
// the loopback interface only.
//   vendor-server --root DIR [--port P] [--cert PEM --key PEM]     (P 0 or missing: a free port)
// With a certificate and its key it serves https (the settings page carries the database login).
// Prints "http://127.0.0.1:PORT" (or "https://...") on its first line once it listens; ends on SIGINT or SIGTERM.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

httplib::Server* g_server = nullptr;

void stop(int)
{
    if (g_server)
        g_server->stop();
}

int usage()
{
    std::fprintf(stderr, "usage: vendor-server --root DIR [--port P] [--cert PEM --key PEM]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root;
    std::string cert;
    std::string key;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--cert" && i + 1 < argc) {
            cert = argv[++i];
        } else if (arg == "--key" && i + 1 < argc) {
            key = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (!end || *end || p < 0 || p > 65535)
                return usage();
            port = int(p);
        } else {
            return usage();
        }
    }
    struct stat info {
    };
    if (root.empty() || stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "vendor-server: no folder at --root %s\n", root.c_str());
        return 2;
    }

    if (cert.empty() != key.empty())
        return usage();
    const bool tls = !cert.empty();
    std::unique_ptr<httplib::Server> owned;
    if (tls) {
        auto secure = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!secure->is_valid()) {
            std::fprintf(stderr, "vendor-server: cannot use the certificate %s with the key %s\n", cert.c_str(),
                         key.c_str());
            return 2;
        }
        owned = std::move(secure);
    } else {
        owned = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *owned;
    // Only files below the root; the library refuses paths that climb out of it.
    if (!server.set_mount_point("/", root)) {
        std::fprintf(stderr, "vendor-server: cannot serve %s\n", root.c_str());
        return 2;
    }
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });

    const char* host = "127.0.0.1";
    if (port == 0) {
        port = server.bind_to_any_port(host);
    } else if (!server.bind_to_port(host, port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "vendor-server: cannot listen on %s\n", host);
        return 1;
    }
    g_server = &server;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    std::printf("%s://%s:%d\n", tls ? "https" : "http", host, port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
