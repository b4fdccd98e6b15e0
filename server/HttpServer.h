#pragma once

#include "server/MailboxService.h"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

struct THttpOptions {
    std::string Listen = "127.0.0.1";
    int Port = 8080; // 0: any free port
    // HTTPS when both are given.
    std::string CertFile;
    std::string KeyFile;
    // Where "/patches/version.txt" is served from; nothing when empty.
    std::string SiteDir;
    // Largest request body of an upload; form requests take far less.
    size_t MaxUploadBytes = (20u << 20) + (64u << 10);
    int TimeoutSeconds = 20;
    int Threads = 16;
    bool Verbose = false;
};

// The three mailbox paths, the activation link and the version file over
// HTTP or HTTPS. Bodies are read raw and parsed here (the library's own
// multipart reading would refuse the comma before "boundary=" of older
// clients, and its size limit answers without a reason).
class THttpServer {
  public:
    THttpServer(TMailboxService& service, THttpOptions options);
    ~THttpServer();

    // Binds; false with the reason. Port() then tells the port.
    [[nodiscard]] bool Bind(std::string& error);
    int Port() const { return FPort; }
    // Serves until Stop().
    bool Run();
    void Stop();

  private:
    void Routes();

    TMailboxService& FService;
    THttpOptions FOptions;
    std::unique_ptr<httplib::Server> FServer;
    int FPort = 0;
};
