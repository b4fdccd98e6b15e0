#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// An HTTP server on 127.0.0.1 and a free port that answers each POST with
// what the test's script says: for answers the real mailbox server never
// gives (hostile names, cut files, slow replies).
class TScriptedServer {
  public:
    struct TRequest {
        std::string Path;
        std::string ContentType;
        std::string Body;
    };
    // Gets the request, returns the answer body.
    using TScript = std::function<std::string(const TRequest&)>;

    explicit TScriptedServer(TScript script);
    ~TScriptedServer();

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<TRequest> Requests() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    TScript script_;
    mutable std::mutex lock_;
    std::vector<TRequest> requests_;
};
