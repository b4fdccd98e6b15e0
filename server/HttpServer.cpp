/*
 * Serves the mailbox over cpp-httplib. Bind builds a plain or TLS server, installs the routes and
 * binds; Run then blocks, serving until Stop is called. Each POST route reads its body itself
 * through ReadBody, with its own size limit. It then parses the body, as a URL-encoded form or a
 * multipart upload, and hands the result to TMailboxService; Answer copies the TReply it returns
 * into the response. Refusals made at this level use the service's answer grammar too, with an
 * HTTP status beside the code.
 */
#include "server/HttpServer.h"

#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <iostream>
#include <sstream>

namespace {

const char* const MailboxPath = "/jigmail/mailbox.php";
const char* const JigsawPath = "/jigmail/getjigsaw.php";
const char* const SendPath = "/jigmail/sendjigsaw.php";

enum class TBody { Ok, TooLarge, Broken };

void Answer(httplib::Response& res, TReply reply) {
    res.status = reply.Status;
    res.body = std::move(reply.Body); // a fetched jigsaw is megabytes
    res.set_header("Content-Type", reply.ContentType);
}

// The limit is shown in kB, rounded down: the form limit of 65536 shows as 64 kB, and the default
// upload limit as 20544 kB.
TReply TooLarge(size_t limit) {
    TReply reply = TMailboxService::Error(TAnswerCode::TooLarge,
                                          "The request is larger than the server takes (" +
                                              std::to_string(limit >> 10) + " kB).");
    reply.Status = 413;
    return reply;
}

TReply Broken(const std::string& why) {
    TReply reply = TMailboxService::Error(TAnswerCode::BadRequest, why);
    reply.Status = 400;
    return reply;
}

// The whole body, at most limit bytes (after any content encoding). A body
// past the limit is still read to its end, unkept, so that the connection
// stays in step for the answer and the next request; one past the upload
// limit is skipped by the library itself. The content type is taken out of
// the request first: under its own name the library would parse a
// multipart body itself.
TBody ReadBody(const httplib::Request& req, const httplib::ContentReader& reader, size_t limit,
               std::string& body) {
    auto& headers = const_cast<httplib::Headers&>(req.headers);
    headers.erase("Content-Type");
    // A declared length over the limit is known before any byte is read. The body is then neither
    // reserved nor kept.
    bool tooLarge = req.has_header("Content-Length") &&
                    req.get_header_value<uint64_t>("Content-Length") > limit;
    if (!tooLarge)
        body.reserve(size_t(req.get_header_value<uint64_t>("Content-Length")));
    // The callback always returns true, so reading goes on to the end even after the limit is
    // passed. A body without a declared length is caught only here.
    bool read = reader([&](const char* data, size_t size) {
        if (body.size() + size > limit)
            tooLarge = true;
        if (!tooLarge)
            body.append(data, size);
        return true;
    });
    if (tooLarge)
        return TBody::TooLarge;
    return read ? TBody::Ok : TBody::Broken;
}

// "Application/X-WWW-Form-Urlencoded ; charset=UTF-8" reduces to the bare lowercase type and
// passes. A request with no content type passes too.
bool IsUrlEncoded(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    for (char& c : type)
        c = char(std::tolower((unsigned char)c));
    return type.empty() || type == "application/x-www-form-urlencoded";
}

// False when the path is not a regular file or the stream failed while reading.
bool ReadFile(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return bool(in);
}

} // namespace

THttpServer::THttpServer(TMailboxService& service, THttpOptions options)
    : FService(service), FOptions(std::move(options)) {}

THttpServer::~THttpServer() = default;

// Naming a certificate or a key file makes a TLS server. It must load both files before anything
// else is set up.
bool THttpServer::Bind(std::string& error) {
    if (!FOptions.CertFile.empty() || !FOptions.KeyFile.empty()) {
        auto server = std::make_unique<httplib::SSLServer>(FOptions.CertFile.c_str(),
                                                           FOptions.KeyFile.c_str());
        if (!server->is_valid()) {
            error = "Cannot use the certificate " + FOptions.CertFile + " with the key " +
                    FOptions.KeyFile + ".";
            return false;
        }
        FServer = std::move(server);
    } else {
        FServer = std::make_unique<httplib::Server>();
    }
    // The routes are installed on the server just built, before it is bound.
    Routes();
    // Port 0 takes whatever free port the system gives, and bind_to_any_port returns that port. A
    // failure leaves FPort at zero or below.
    if (FOptions.Port == 0) {
        FPort = FServer->bind_to_any_port(FOptions.Listen);
    } else {
        FPort = FServer->bind_to_port(FOptions.Listen, FOptions.Port) ? FOptions.Port : -1;
    }
    if (FPort <= 0) {
        error =
            "Cannot listen on " + FOptions.Listen + " port " + std::to_string(FOptions.Port) + ".";
        return false;
    }
    return true;
}

// Blocks while serving on the bound socket. Bind must have succeeded first, because FServer is set
// only there.
bool THttpServer::Run() {
    return FServer->listen_after_bind();
}

// Calling this before Bind does nothing.
void THttpServer::Stop() {
    if (FServer)
        FServer->stop();
}

void THttpServer::Routes() {
    httplib::Server& server = *FServer;
    const int threads = FOptions.Threads;
    // Each task queue is a pool of Threads workers.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    server.set_read_timeout(FOptions.TimeoutSeconds, 0);
    server.set_write_timeout(FOptions.TimeoutSeconds, 0);
    // An idle keep-alive connection is held for at most 10 seconds, or for the timeout if that is
    // shorter.
    server.set_keep_alive_timeout(std::min(FOptions.TimeoutSeconds, 10));
    server.set_keep_alive_max_count(10000);
    // An answer goes out whole at once; waiting to fill a packet only adds latency.
    server.set_tcp_nodelay(true);
    // Bigger bodies are read past (and refused) by the library itself.
    server.set_payload_max_length(FOptions.MaxUploadBytes);

    const size_t uploadLimit = FOptions.MaxUploadBytes;
    // A client that asks first is told at once that its upload is too big.
    server.set_expect_100_continue_handler(
        [uploadLimit](const httplib::Request& req, httplib::Response& res) {
            // Only the upload path gets the large limit; the form paths are held to the form limit
            // of 64 kB.
            size_t limit = req.path == SendPath ? uploadLimit : TFormFields::BodyLimit;
            if (req.has_header("Content-Length") &&
                req.get_header_value<uint64_t>("Content-Length") > limit) {
                Answer(res, TooLarge(limit));
                return 413;
            }
            return 100;
        });

    // Turns a TMailboxService member that takes fields and a remote address into a request
    // handler. Mailbox and Jigsaws share it.
    auto form = [this](auto task) {
        return [this, task](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) {
            // The content type has to be read before ReadBody, because ReadBody erases it from the
            // request.
            const std::string type = req.get_header_value("Content-Type");
            std::string body, error;
            TBody read = ReadBody(req, reader, TFormFields::BodyLimit, body);
            TFormFields fields;
            // The checks run in order (size, completeness, content type, parsing), so the service
            // only ever sees a well-formed form.
            if (read == TBody::TooLarge)
                Answer(res, TooLarge(TFormFields::BodyLimit));
            else if (read == TBody::Broken)
                Answer(res, Broken("The request could not be read whole."));
            else if (!IsUrlEncoded(type))
                Answer(res, Broken("Requests here are URL-encoded forms."));
            else if (!fields.ParseUrlEncoded(body, error))
                Answer(res, Broken(error));
            else
                Answer(res, (FService.*task)(fields, req.remote_addr));
        };
    };
    server.Post(MailboxPath, form(&TMailboxService::Mailbox));
    server.Post(JigsawPath, form(&TMailboxService::Jigsaws));

    server.Post(SendPath, [this, uploadLimit](const httplib::Request& req, httplib::Response& res,
                                              const httplib::ContentReader& reader) {
        // For an upload the content type carries the multipart boundary that TMultipart::Parse
        // needs.
        const std::string type = req.get_header_value("Content-Type");
        std::string body, error;
        TBody read = ReadBody(req, reader, uploadLimit, body);
        TMultipart upload;
        if (read == TBody::TooLarge)
            Answer(res, TooLarge(uploadLimit));
        else if (read == TBody::Broken)
            Answer(res, Broken("The upload could not be read whole."));
        else if (!upload.Parse(type, body, error))
            Answer(res, Broken(error));
        else
            Answer(res, FService.Send(upload, req.remote_addr));
    });

    server.Get("/jigmail/activate", [this](const httplib::Request& req, httplib::Response& res) {
        // The token parameter is passed to the service as it came; Activate checks its shape.
        Answer(res, FService.Activate(req.get_param_value("token")));
    });

    const std::string site = FOptions.SiteDir;
    server.Get("/patches/version.txt", [site](const httplib::Request&, httplib::Response& res) {
        std::string text;
        // No SiteDir, a missing file and a failed read all give 404.
        if (site.empty() || !ReadFile(std::filesystem::path(site) / "version.txt", text)) {
            res.status = 404;
            res.set_content("No version file.", "text/plain");
            return;
        }
        res.set_content(text, "text/plain");
    });

    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            // Any exception that escapes a handler becomes a code-3 answer with status 500, so the
            // client still gets its grammar.
            Answer(res, TMailboxService::Error(TAnswerCode::ServerError,
                                               "The mailbox server failed, please try later."));
            res.status = 500;
        });

    if (FOptions.Verbose) {
        // Method, path and status only: bodies hold passwords.
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::clog << req.remote_addr << " " << req.method << " " << req.path << " "
                      << res.status << "\n";
        });
    }
}
