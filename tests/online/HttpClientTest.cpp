/*
 * Tests THttpClient against a local scripted server. It covers which URLs may carry a password,
 * form posts with URL-encoded values, and multipart jigsaw uploads with progress reports. It also
 * covers a progress callback that stops a slow request, and the error when nothing listens. Each
 * test builds its own server and client, so no state is shared between tests.
 */
#include "game/online/HttpClient.h"
#include "game/online/MailBox.h"
#include "tests/online/ScriptedServer.h"

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

TEST(HttpClient, PasswordsGoOnlyOverHttpsOrToThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"https://mail.example.org", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost/", true},
        {"http://mail.example.org", false},
        {"ftp://mail.example.org", false},
        {"not an address", false},
        {"http://127.0.0.1.example.org", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(THttpClient::RefusalForSecret(url).empty(), allowed) << url;
    EXPECT_NE(THttpClient::RefusalForSecret("http://mail.example.org").find("https://"),
              std::string::npos);
}

TEST(HttpClient, FormPostCarriesEncodedValues) {
    TScriptedServer server([](const TScriptedServer::TRequest&) { return "0,OK"; });
    THttpClient client;
    // Space becomes %20 rather than +, and é goes out as its two UTF-8 bytes, each
    // percent-encoded.
    const std::string body = "JBEmail=" + THttpClient::UrlEncode("a b&c=d+é@x");
    const THttpResult result = client.PostForm(server.Url() + "/jigmail/mailbox.php", body);
    ASSERT_TRUE(result.Done) << result.Error;
    EXPECT_EQ(result.Body, "0,OK");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Path, "/jigmail/mailbox.php");
    EXPECT_EQ(requests[0].ContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Body, "JBEmail=a%20b%26c%3Dd%2B%C3%A9%40x");
}

TEST(HttpClient, UploadSendsBaseNameAndFileInChunks) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/my owl.jsm";
    // i * 7 stored as char runs through every byte value, zeros and CR/LF included, so a body
    // mangled anywhere would not match.
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    std::ofstream(path, std::ios::binary) << bytes;
    TScriptedServer server([](const TScriptedServer::TRequest&) { return "0,OK"; });
    THttpUpload upload =
        JigsawUpload("0000ABCD_Synapse_boundary", path, {{"JBUser", "ann"}, {"JBFlags", "1"}});
    // The multipart content type carries exactly the boundary given.
    EXPECT_EQ(upload.ContentType, "multipart/form-data; boundary=0000ABCD_Synapse_boundary");
    // The test server hands on a body of another type as it came.
    upload.ContentType = "application/x-upload";
    THttpClient client;
    std::vector<uint64_t> steps;
    client.SetProgress([&](uint64_t moved) {
        // Only changed totals are kept, so repeated reports do not upset the sorted check.
        if (steps.empty() || steps.back() != moved)
            steps.push_back(moved);
        return true;
    });
    const THttpResult result = client.PostUpload(server.Url() + "/jigmail/sendjigsaw.php", upload);
    ASSERT_TRUE(result.Done) << result.Error;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The file part comes first, named by its base name only, with no folder. The fields follow in
    // the order given, and the last boundary ends with --.
    const std::string expected =
        "--0000ABCD_Synapse_boundary\r\ncontent-disposition: form-data; name=\"JBUserFile\"; "
        "filename=\"my owl.jsm\"\r\nContent-Type: Application/octet-string\r\n\r\n" +
        bytes +
        "\r\n--0000ABCD_Synapse_boundary\r\nContent-Disposition: form-data; "
        "name=\"JBUser\"\r\n\r\nann\r\n--0000ABCD_Synapse_boundary\r\n"
        "Content-Disposition: form-data; name=\"JBFlags\"\r\n\r\n1"
        "\r\n--0000ABCD_Synapse_boundary--\r\n";
    // Compared whole, but not printed: the file part is binary.
    EXPECT_EQ(requests[0].Body.size(), expected.size());
    EXPECT_TRUE(requests[0].Body == expected);
    // Progress grows and ends with the whole upload counted.
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // GE rather than EQ allows the total to count more than the body.
    EXPECT_GE(steps.back(), requests[0].Body.size());
}

TEST(HttpClient, ProgressCallbackStopsATransfer) {
    TScriptedServer server([](const TScriptedServer::TRequest&) {
        // The server answers only after 3 s, far longer than the callback allows.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return std::string("0,late");
    });
    THttpClient client;
    const auto started = std::chrono::steady_clock::now();
    client.SetProgress([&](uint64_t) {
        // The callback returns false once 200 ms have passed, which asks the client to stop.
        return std::chrono::steady_clock::now() - started < std::chrono::milliseconds(200);
    });
    const THttpResult result = client.PostForm(server.Url() + "/x", "a=1");
    EXPECT_FALSE(result.Done);
    EXPECT_TRUE(result.Stopped);
    // Ending well before the 3 s answer shows the stop does not wait for the server.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(HttpClient, NoServerIsAFailureWithAReason) {
    THttpClient client;
    // Small timeouts keep the failing connect quick.
    client.SetTimeouts(2, 2);
    // Port 1 on this machine: nothing listens there.
    const THttpResult result = client.PostForm("http://127.0.0.1:1/x", "a=1");
    EXPECT_FALSE(result.Done);
    // Stopped stays false, which tells a failure apart from a stop the callback asked for.
    EXPECT_FALSE(result.Stopped);
    EXPECT_FALSE(result.Error.empty());
}
