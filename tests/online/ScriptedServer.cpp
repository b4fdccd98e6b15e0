#include "tests/online/ScriptedServer.h"

#include <chrono>
#include <httplib.h>

TScriptedServer::TScriptedServer(TScript script)
    : server_(std::make_unique<httplib::Server>()), script_(std::move(script)) {
    server_->Post(".*", [this](const httplib::Request& in, httplib::Response& out) {
        TRequest request{in.path, in.get_header_value("Content-Type"), in.body};
        {
            std::lock_guard guard(lock_);
            requests_.push_back(request);
        }
        out.set_content(script_(request), "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waiting here makes Url usable as soon as the constructor returns.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TScriptedServer::~TScriptedServer() {
    server_->stop();
    thread_.join();
}

std::vector<TScriptedServer::TRequest> TScriptedServer::Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}
