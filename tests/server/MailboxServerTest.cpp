// The mailbox server over real HTTP on 127.0.0.1, with its SQLite store.
#include "tests/server/MailboxFixture.h"

#include <fstream>
#include <sqlite3.h>

namespace {

using MailboxServer = MailboxFixture;

// Walks one mailbox through its whole life. Before the activation link is opened, GetStatus
// answers with code 13. After it is opened, GetStatus answers "0,OK&&contact:1". A second visit to
// the same link gets 404.
TEST_F(MailboxServer, AMailboxIsRegisteredActivatedChangedAndDeleted) {
    ASSERT_EQ(Register("bob"), "0,OK");
    const TFields status = {{"JBTask", "GetStatus"}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}};
    EXPECT_EQ(Mailbox(status).substr(0, 3), "13,");
    // ActivationPath reads the newest e-mail to bob's address. The path is fetched over the same
    // keep-alive client as the form requests.
    auto activated = Client->Get(ActivationPath("bob").c_str());
    ASSERT_TRUE(activated);
    EXPECT_EQ(activated->status, 200);
    EXPECT_EQ(Mailbox(status), "0,OK&&contact:1");
    // A link works once.
    EXPECT_EQ(Client->Get(ActivationPath("bob").c_str())->status, 404);

    // The address is given in another case than at registration, and the login still finds bob.
    // E-mail addresses are therefore matched without regard to case.
    std::string login =
        Mailbox({{"JBTask", "Login"}, {"JBEmail", "BOB@example.org"}, {"JBPassword", "pw-bob"}});
    // A login answer is "0," followed by &&-separated fields, which FieldOf reads the way the game
    // does.
    EXPECT_EQ(login.substr(0, 2), "0,");
    EXPECT_EQ(FieldOf(login, "username:"), "bob");
    EXPECT_EQ(FieldOf(login, "fullname:"), "Full bob");

    // An empty new password keeps the old one.
    EXPECT_EQ(Mailbox({{"JBTask", "Update"},
                       {"JBUser", "bob"},
                       {"JBPassword", "pw-bob"},
                       {"JBNewUser", "robert"},
                       {"JBNewPass", ""},
                       {"JBNewEmail", "robert@example.org"},
                       {"JBNewName", "Smith, Robert"},
                       {"JBNewContact", "0"}}),
              "0,OK");
    // After the rename, the old name with the old password answers 8. The new name with the old
    // password answers "0,OK&&contact:0". That shows the empty JBNewPass kept "pw-bob" and
    // JBNewContact took effect.
    EXPECT_EQ(Mailbox(status).substr(0, 2), "8,");
    const TFields renamed = {
        {"JBTask", "GetStatus"}, {"JBUser", "robert"}, {"JBPassword", "pw-bob"}};
    EXPECT_EQ(Mailbox(renamed), "0,OK&&contact:0");
    // The newest e-mail in the outbox is addressed to the new address given in JBNewEmail.
    EXPECT_NE(Mails().back().find("To: robert@example.org"), std::string::npos);

    // Once the box is deleted, even the new name answers 8, so no mailbox of either name is left.
    EXPECT_EQ(Mailbox({{"JBTask", "DeleteBox"}, {"JBUser", "robert"}, {"JBPassword", "pw-bob"}}),
              "0,OK");
    EXPECT_EQ(Mailbox(renamed).substr(0, 2), "8,");
}

TEST_F(MailboxServer, RegisteringRefusesTakenNamesAndBadValues) {
    MakeUser("bob");
    // Answer holds either the whole expected answer or just a code with its comma. Only that many
    // leading characters of the real answer are compared.
    struct TCase {
        TFields Fields;
        std::string Answer; // the whole answer, or its code and ","
    };
    const TCase cases[] = {
        {{{"JBUser", "BOB"}, {"JBName", ""}, {"JBEmail", "b2@x.org"}, {"JBPassword", "p"}},
         "7,User name already taken"},
        {{{"JBUser", "bob2"}, {"JBName", ""}, {"JBEmail", "Bob@Example.org"}, {"JBPassword", "p"}},
         "6,"},
        {{{"JBUser", "ann"}, {"JBName", ""}, {"JBEmail", "not an address"}, {"JBPassword", "p"}},
         "4,"},
        {{{"JBUser", "ann"}, {"JBName", ""}, {"JBEmail", "ann@x.org"}, {"JBPassword", "a,b"}},
         "4,"},
        {{{"JBUser", "ann,x"}, {"JBName", ""}, {"JBEmail", "ann@x.org"}, {"JBPassword", "p"}},
         "4,"},
        {{{"JBUser", "ann"},
          {"JBName", "Ann&&title:x"},
          {"JBEmail", "ann@x.org"},
          {"JBPassword", "p"}},
         "4,"},
        {{{"JBUser", "ann"}, {"JBEmail", "ann@x.org"}, {"JBPassword", "p"}},
         "1,Field JBName is missing."},
    };
    for (const TCase& c : cases) {
        TFields fields = c.Fields;
        // JBTask goes first so that each case's own fields follow it in the form body.
        fields.insert(fields.begin(), {"JBTask", "Register"});
        std::string answer = Mailbox(fields);
        // The answer is streamed on failure so the refusal text shows. The cases that give only
        // "4," or "6," do not pin their message wording.
        EXPECT_EQ(answer.substr(0, c.Answer.size()), c.Answer) << answer;
    }
    // Refused registrations send no e-mail. Only the activation mail from MakeUser("bob") is in
    // the outbox.
    EXPECT_EQ(Mails().size(), 1u) << "only bob's activation";
}

// Two jigsaws go from ann to bob and are then listed, fetched, acknowledged and deleted through
// the getjigsaw path.
TEST_F(MailboxServer, AJigsawIsSentListedFetchedAndAcknowledged) {
    MakeUser("ann");
    MakeUser("bob");
    const std::string owl = MailboxRequests::JigsawBytes(9000, 'o');
    const std::string cat = MailboxRequests::JigsawBytes(5000, 'c');
    ASSERT_EQ(Send("ann", "bob", owl, "For you", "Owl", "1"), "0,OK");
    // The recipient name is given as "BOB", and the upload uses a semicolon before "boundary=".
    // Both forms are accepted.
    ASSERT_EQ(Send("ann", "BOB", cat, "And this", "Cat", "0", true), "0,OK");

    // A list answer is a header line "0,<count> jigsaws" followed by one record line per waiting
    // jigsaw. With two sends that makes three lines. The owl record comes first, in send order.
    std::vector<std::string> lines = Lines(List("bob"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0,2 jigsaws");
    const std::string& first = lines[1];
    EXPECT_EQ(FieldOf(first, "username:"), "ann");
    EXPECT_EQ(FieldOf(first, "fullname:"), "Full ann");
    EXPECT_EQ(FieldOf(first, "title:"), "Owl");
    EXPECT_EQ(FieldOf(first, "subject:"), "For you");
    EXPECT_EQ(FieldOf(first, "filename:"), "owl.jsm");
    EXPECT_EQ(FieldOf(first, "filesize:"), "9000");
    EXPECT_EQ(FieldOf(first, "flags:"), "1");
    // The send time differs on every run, so only the presence of the field is checked.
    EXPECT_NE(FieldOf(first, "timesent:"), "<none>");
    EXPECT_EQ(FieldOf(lines[2], "title:"), "Cat");

    // The email ids come from the list records, and the later tasks only work with those ids.
    const std::string owlId = FieldOf(first, "emailid:"), catId = FieldOf(lines[2], "emailid:");
    const TFields bob = {{"JBUser", "bob"}, {"JBPassword", "pw-bob"}};
    // Builds a request for one task on one jigsaw. The fields are JBTask first, then bob's
    // credentials, then JBEmailID last.
    auto with = [&](const std::string& task, const std::string& id) {
        TFields fields = bob;
        fields.insert(fields.begin(), {"JBTask", task});
        fields.push_back({"JBEmailID", id});
        return fields;
    };
    // Posts through the raw client instead of Jigsaws to keep the Result. ASSERT_TRUE can then
    // tell a missing answer apart from a wrong body.
    auto fetched =
        Client->Post("/jigmail/getjigsaw.php", MailboxRequests::Form(with("GetJigsaw", owlId)),
                     "application/x-www-form-urlencoded");
    ASSERT_TRUE(fetched);
    // EXPECT_TRUE with == is used instead of EXPECT_EQ. A failure then prints the fetched size and
    // not 9000 bytes of jigsaw.
    EXPECT_TRUE(fetched->body == owl) << "fetched " << fetched->body.size() << " bytes";

    // AckJigsaw takes the owl off bob's list, leaving the header and the cat's record: 2 lines.
    EXPECT_EQ(Jigsaws(with("AckJigsaw", owlId)), "0,OK");
    EXPECT_EQ(Lines(List("bob")).size(), 2u);
    EXPECT_EQ(Jigsaws(with("DelJigsaw", catId)), "0,OK");
    // After the delete, only the header remains, and it carries no trailing line.
    EXPECT_EQ(List("bob"), "0,0 jigsaws");
    // Gone is gone: the short error text the game shows as the reason.
    EXPECT_EQ(Jigsaws(with("GetJigsaw", owlId)), "5,No such jigsaw");
    // Acknowledging an id that is already gone gives the same "5,No such jigsaw" as fetching it.
    EXPECT_EQ(Jigsaws(with("AckJigsaw", owlId)), "5,No such jigsaw");
    // The sender's list stays empty. A sent jigsaw waits only in the recipient's list.
    EXPECT_EQ(List("ann"), "0,0 jigsaws");
}

// A send with an empty file is a check. It answers as a real send would but stores nothing. hermit
// turns contact off through Update, and newbie registers without activating, so the refusal cases
// below have users to hit.
TEST_F(MailboxServer, TheCheckSendAnswersWithoutStoringAndRefusesWhatTheSendWould) {
    MakeUser("ann");
    MakeUser("bob");
    MakeUser("hermit");
    ASSERT_EQ(Mailbox({{"JBTask", "Update"},
                       {"JBUser", "hermit"},
                       {"JBPassword", "pw-hermit"},
                       {"JBNewUser", "hermit"},
                       {"JBNewPass", ""},
                       {"JBNewEmail", "hermit@example.org"},
                       {"JBNewName", ""},
                       {"JBNewContact", "0"}}),
              "0,OK");
    ASSERT_EQ(Register("newbie"), "0,OK");

    // The empty file and empty title make this a check. It answers "0,OK", and bob's list stays
    // empty afterwards.
    EXPECT_EQ(Send("ann", "bob", "", "Hi", ""), "0,OK");
    EXPECT_EQ(List("bob"), "0,0 jigsaws");
    struct TCase {
        std::string From, To, File, Code;
    };
    const std::string jigsaw = MailboxRequests::JigsawBytes(5000, 'j');
    // Each case is compared by its code prefix only. The file is empty except in the last case, so
    // the first four are checks that must still be refused.
    const TCase cases[] = {
        {"newbie", "bob", "", "13,"},                 // the profile dialog opens
        {"ann", "nobody", "", "9,"},                  // no such mailbox
        {"ann", "newbie", "", "10,"},                 // not active yet
        {"ann", "hermit", "", "10,"},                 // takes no jigsaws
        {"ann", "bob", std::string(100, 'x'), "16,"}, // shorter than a jigsaw header
    };
    for (const TCase& c : cases) {
        // Send fills in the default subject, title and flags, so only sender, recipient and file
        // vary between cases.
        std::string answer = Send(c.From, c.To, c.File);
        EXPECT_EQ(answer.substr(0, c.Code.size()), c.Code)
            << c.From << " to " << c.To << ": " << answer;
    }
    // A mailbox that takes no jigsaws still takes its owner's own.
    EXPECT_EQ(Send("hermit", "hermit", jigsaw), "0,OK");
    // Neither the checks nor the refused sends left a record for bob.
    EXPECT_EQ(Records("bob").size(), 0u);
}

// eve asks for bob's jigsaw by its real id, by the id with a leading "0", by the id with a
// trailing "0", and by "1". Each of the three tasks must answer exactly as for a missing jigsaw.
// That makes 12 requests, none of which may tell eve the jigsaw exists.
TEST_F(MailboxServer, NoUserReachesAnotherUsersJigsaw) {
    MakeUser("ann");
    MakeUser("bob");
    MakeUser("eve");
    ASSERT_EQ(Send("ann", "bob", MailboxRequests::JigsawBytes(5000, 'b')), "0,OK");
    // at(0) makes the test fail with an exception if the send stored no record.
    const std::string id = FieldOf(Records("bob").at(0), "emailid:");
    for (const char* task : {"GetJigsaw", "AckJigsaw", "DelJigsaw"})
        for (const std::string& asked : {id, std::string("0") + id, id + "0", std::string("1")})
            EXPECT_EQ(Jigsaws({{"JBTask", task},
                               {"JBUser", "eve"},
                               {"JBPassword", "pw-eve"},
                               {"JBEmailID", asked}}),
                      "5,No such jigsaw")
                << task << " " << asked;
    EXPECT_EQ(List("eve"), "0,0 jigsaws");
    // bob's record survives even eve's DelJigsaw attempts.
    EXPECT_EQ(Records("bob").size(), 1u);
}

// A subject holding "&&", a key such as "title:", a line break, a trailing "&", or "&&&" would
// change how a record splits into fields. Each of these must be refused with code 4.
TEST_F(MailboxServer, ASubjectCannotSetAnotherField) {
    MakeUser("ann");
    MakeUser("bob");
    const std::string jigsaw = MailboxRequests::JigsawBytes(5000, 's');
    for (const std::string& subject :
         {std::string("x&&flags:1"), std::string("title:Evil"), std::string("a\r\nemailid:9"),
          std::string("ends with &"), std::string("x&&&y")}) {
        std::string answer = Send("ann", "bob", jigsaw, subject);
        EXPECT_EQ(answer.substr(0, 2), "4,") << subject << ": " << answer;
    }
    // "&" alone, commas and colons elsewhere are fine, and every client reads
    // exactly the fields that were sent.
    ASSERT_EQ(Send("ann", "bob", jigsaw, "Tom & Jerry, again: see", "Cat & Mouse"), "0,OK");
    std::vector<std::string> records = Records("bob");
    ASSERT_EQ(records.size(), 1u);
    // Both readers must agree on every field. FieldOf splits at "&&". OldFieldOf takes the first
    // occurrence of the key anywhere in the record, so a key hidden in the subject would change
    // what older clients read. The subject "again: see" holds a colon but no key.
    for (auto field : {FieldOf, OldFieldOf}) {
        EXPECT_EQ(field(records[0], "subject:"), "Tom & Jerry, again: see");
        EXPECT_EQ(field(records[0], "title:"), "Cat & Mouse");
        EXPECT_EQ(field(records[0], "flags:"), "0");
        EXPECT_EQ(field(records[0], "username:"), "ann");
    }
}

// Each hostile request gets an error answer and changes nothing: afterwards
// the same users log in and the same jigsaw waits.
TEST_F(MailboxServer, HostileRequestsGetAnErrorAndChangeNothing) {
    MakeUser("ann");
    MakeUser("bob");
    ASSERT_EQ(Send("ann", "bob", MailboxRequests::JigsawBytes(5000, 'h')), "0,OK");
    // Bob's list text is kept whole. The final check demands the exact same text, so any change to
    // the record, its id or its fields fails the test.
    const std::string before = List("bob");
    // Each of these strings goes into every field it can reach below, as user name, password,
    // e-mail, task, new name and jigsaw id.
    const std::string sql[] = {"' OR '1'='1", "bob'; DROP TABLE users; --",
                               "1 OR 1=1",    "\" OR \"\"=\"",
                               "%' --",       "1; DELETE FROM jigsaws"};
    const std::string huge(100000, 'A');
    // Lines(before).at(1) is the first record, after the header line.
    const std::string id = FieldOf(Lines(before).at(1), "emailid:");

    // All form requests are collected first and sent in one loop further down. Each one only has
    // to avoid an answer starting with "0,".
    std::vector<std::pair<std::string, std::string>> requests; // path, body
    auto form = [&](const std::string& path, const TFields& fields) {
        requests.push_back({path, MailboxRequests::Form(fields)});
    };
    // Each bad string yields 7 mailbox requests and 6 getjigsaw requests, 13 in all. Over the 6
    // strings that is 78 requests.
    for (const std::string& bad : sql) {
        form("/jigmail/mailbox.php",
             {{"JBTask", "GetStatus"}, {"JBUser", bad}, {"JBPassword", bad}});
        form("/jigmail/mailbox.php",
             {{"JBTask", "GetStatus"}, {"JBUser", "bob"}, {"JBPassword", bad}});
        form("/jigmail/mailbox.php", {{"JBTask", "Login"}, {"JBEmail", bad}, {"JBPassword", bad}});
        form("/jigmail/mailbox.php",
             {{"JBTask", "DeleteBox"}, {"JBUser", bad}, {"JBPassword", bad}});
        form("/jigmail/mailbox.php",
             {{"JBTask", bad}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}});
        form("/jigmail/mailbox.php", {{"JBTask", "Register"},
                                      {"JBUser", bad},
                                      {"JBName", bad},
                                      {"JBEmail", bad},
                                      {"JBPassword", bad}});
        // A rename to a bad name would break the later List("bob"), which still logs in as bob.
        form("/jigmail/mailbox.php", {{"JBTask", "Update"},
                                      {"JBUser", "bob"},
                                      {"JBPassword", "pw-bob"},
                                      {"JBNewUser", bad},
                                      {"JBNewPass", ""},
                                      {"JBNewEmail", "bob@example.org"},
                                      {"JBNewName", ""},
                                      {"JBNewContact", "1"}});
        for (const char* task : {"GetJigsaw", "AckJigsaw", "DelJigsaw"}) {
            form("/jigmail/getjigsaw.php", {{"JBTask", task},
                                            {"JBUser", "bob"},
                                            {"JBPassword", "pw-bob"},
                                            {"JBEmailID", bad}});
            // A real id with bad credentials must not reach the jigsaw either.
            form("/jigmail/getjigsaw.php",
                 {{"JBTask", task}, {"JBUser", bad}, {"JBPassword", bad}, {"JBEmailID", id}});
        }
    }
    // Missing fields, fields twice, broken escapes, wrong paths for a task.
    form("/jigmail/getjigsaw.php",
         {{"JBTask", "DelJigsaw"}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}});
    form("/jigmail/getjigsaw.php", {{"JBTask", "DelJigsaw"}, {"JBUser", "bob"}});
    // Here a mailbox task goes to the jigsaw path, and below a jigsaw task goes to the mailbox
    // path. Each path must refuse the other's tasks.
    form("/jigmail/getjigsaw.php",
         {{"JBTask", "DeleteBox"}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}});
    form("/jigmail/mailbox.php",
         {{"JBTask", "GetJigsawList"}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}});
    // Update without any of its JBNew fields.
    form("/jigmail/mailbox.php",
         {{"JBTask", "Update"}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}});
    // JBUser is given twice, first as eve and then as bob. The server must refuse the request
    // instead of picking either value.
    requests.push_back(
        {"/jigmail/getjigsaw.php",
         "JBTask=DelJigsaw&JBUser=eve&JBUser=bob&JBPassword=pw-bob&JBEmailID=" + id});
    // "%zz" is not a valid %-escape, so the whole request must be refused before the id is read.
    requests.push_back({"/jigmail/getjigsaw.php",
                        "JBTask=DelJigsaw&JBUser=bob&JBPassword=pw-bob&JBEmailID=%zz" + id});
    // Huge fields.
    form("/jigmail/mailbox.php", {{"JBTask", "Register"},
                                  {"JBUser", huge},
                                  {"JBName", huge},
                                  {"JBEmail", huge},
                                  {"JBPassword", huge}});
    form("/jigmail/getjigsaw.php", {{"JBTask", "DelJigsaw"},
                                    {"JBUser", "bob"},
                                    {"JBPassword", "pw-bob"},
                                    {"JBEmailID", huge}});
    // The 500-character full name must be refused. The check at the end confirms that no mailbox
    // named carl exists.
    form("/jigmail/mailbox.php", {{"JBTask", "Register"},
                                  {"JBUser", "carl"},
                                  {"JBName", std::string(500, 'n')},
                                  {"JBEmail", "carl@x.org"},
                                  {"JBPassword", "p"}});

    for (const auto& [path, body] : requests) {
        auto res = Client->Post(path.c_str(), body, "application/x-www-form-urlencoded");
        // The first 200 bytes of the body are enough to tell which request got a success answer.
        if (res) // a request too big for a form may also just be cut off
            EXPECT_NE(res->body.substr(0, 2), "0,") << path << " " << body.substr(0, 200);
    }

    // Uploads: SQL in every field, another user's password, a file field
    // twice, no boundary, a part without a name.
    const std::string file = MailboxRequests::JigsawBytes(5000, 'x');
    for (const std::string& bad : sql)
        EXPECT_NE(Send(bad, "bob", file).substr(0, 2), "0,");
    const std::string boundary = "b0undary";
    // Each upload is refused for one reason. The first has a password that is SQL text, the second
    // gives JBSendTo twice, and the third puts SQL in JBFlags. The fourth has a content type
    // without a boundary, and the fifth has a part without a name.
    const std::vector<std::pair<std::string, std::string>> uploads = {
        {"multipart/form-data; boundary=" + boundary,
         MailboxRequests::Upload(
             boundary, "a.jsm", file,
             {{"JBUser", "bob"}, {"JBPassword", "' OR '1'='1"}, {"JBSendTo", "bob"}})},
        {"multipart/form-data; boundary=" + boundary,
         MailboxRequests::Upload(boundary, "a.jsm", file,
                                 {{"JBUser", "ann"},
                                  {"JBPassword", "pw-ann"},
                                  {"JBSendTo", "bob"},
                                  {"JBSendTo", "ann"}})},
        {"multipart/form-data; boundary=" + boundary,
         MailboxRequests::Upload(boundary, "a.jsm", file,
                                 {{"JBUser", "ann"},
                                  {"JBPassword", "pw-ann"},
                                  {"JBSendTo", "bob"},
                                  {"JBFlags", "1 OR 1=1"}})},
        {"multipart/form-data",
         MailboxRequests::Upload(boundary, "a.jsm", file, {{"JBUser", "ann"}})},
        {"multipart/form-data, boundary=" + boundary,
         "--" + boundary + "\r\nContent-Disposition: form-data\r\n\r\nx\r\n--" + boundary +
             "--\r\n"},
    };
    for (const auto& [type, body] : uploads) {
        auto res = SendRaw(type, body);
        // Unlike the forms, every upload must get some answer.
        ASSERT_TRUE(res) << type;
        EXPECT_NE(res->body.substr(0, 2), "0,") << res->body;
    }

    // After every hostile request, bob's list is identical, ann still has nothing waiting, and ann
    // still logs in.
    EXPECT_EQ(List("bob"), before);
    EXPECT_EQ(List("ann"), "0,0 jigsaws");
    EXPECT_EQ(Mailbox({{"JBTask", "GetStatus"}, {"JBUser", "ann"}, {"JBPassword", "pw-ann"}}),
              "0,OK&&contact:1");
    // Answer 8 for carl shows that the registration with the long name made no mailbox.
    EXPECT_EQ(
        Mailbox({{"JBTask", "GetStatus"}, {"JBUser", "carl"}, {"JBPassword", "p"}}).substr(0, 2),
        "8,");
}

// Start replaces the server from SetUp with one whose upload limit is 1 MB.
TEST_F(MailboxServer, AnUploadPastTheLimitIsRefusedWithAReason) {
    Start({"--max-upload-mb", "1"});
    MakeUser("ann");
    MakeUser("bob");
    const std::string boundary = "big";
    // 3 << 20 is 3145728 bytes, three times the limit.
    auto res = SendRaw("multipart/form-data, boundary=" + boundary,
                       MailboxRequests::Upload(
                           boundary, "big.jsm", std::string(3 << 20, 'B'),
                           {{"JBUser", "ann"}, {"JBPassword", "pw-ann"}, {"JBSendTo", "bob"}}));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    // The over-limit answer carries HTTP status 413 and a body starting with code 15.
    EXPECT_EQ(res->body.substr(0, 3), "15,") << res->body;
    // A client that asks first is told before it sends the body.
    std::string asked = Exchange("POST /jigmail/sendjigsaw.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: multipart/form-data, boundary=big\r\n"
                                 "Content-Length: 3145728\r\nExpect: 100-continue\r\n\r\n",
                                 false, "15,");
    EXPECT_EQ(asked.substr(0, 12), "HTTP/1.1 413") << asked;
    // The code sits right after the blank line that ends the response headers, so it is the start
    // of the body.
    EXPECT_NE(asked.find("\r\n\r\n15,"), std::string::npos) << asked;

    EXPECT_EQ(List("bob"), "0,0 jigsaws");
    // Just under the limit passes.
    EXPECT_EQ(Send("ann", "bob", std::string((1 << 20) - 100, 'b')), "0,OK");
}

// Raw requests give a Content-Length that does not match the bytes actually sent.
TEST_F(MailboxServer, AnUploadThatLiesAboutItsSizeStoresNothing) {
    MakeUser("ann");
    MakeUser("bob");
    const std::string boundary = "liar";
    const std::string body =
        MailboxRequests::Upload(boundary, "owl.jsm", MailboxRequests::JigsawBytes(5000, 'l'),
                                {{"JBUser", "ann"}, {"JBPassword", "pw-ann"}, {"JBSendTo", "bob"}});
    // The request is made of headers declaring `declared` bytes, followed by the first `sent`
    // bytes of the real upload body.
    auto request = [&](size_t declared, size_t sent) {
        return "POST /jigmail/sendjigsaw.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: multipart/form-data, boundary=" +
               boundary + "\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n" +
               body.substr(0, sent);
    };
    // Longer than what comes: the body ends early.
    std::string answer = Exchange(request(body.size() + 1000, body.size()), true, "");
    EXPECT_EQ(answer.find("0,OK"), std::string::npos) << answer;
    // Shorter than what comes: the upload is cut before its end.
    answer = Exchange(request(body.size() / 2, body.size()), true, "");
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << answer;
    EXPECT_NE(answer.find("\r\n\r\n1,"), std::string::npos) << answer;
    // Neither lying request stored anything.
    EXPECT_EQ(List("bob"), "0,0 jigsaws");
    // The whole of it, told right, goes through.
    answer = Exchange(request(body.size(), body.size()), false, "0,OK");
    EXPECT_NE(answer.find("\r\n\r\n0,OK"), std::string::npos) << answer;
    EXPECT_EQ(Records("bob").size(), 1u);
}

// The limit is two waiting jigsaws per mailbox.
TEST_F(MailboxServer, AMailboxTakesOnlySoManyWaitingJigsaws) {
    Start({"--max-waiting", "2"});
    MakeUser("ann");
    MakeUser("bob");
    const std::string jigsaw = MailboxRequests::JigsawBytes(5000, 'w');
    ASSERT_EQ(Send("ann", "bob", jigsaw), "0,OK");
    ASSERT_EQ(Send("ann", "bob", jigsaw), "0,OK");
    EXPECT_EQ(Send("ann", "bob", jigsaw).substr(0, 3), "11,");
    // A check send to a full mailbox is refused with 11 as well, so the check reports the full box
    // before any file is sent.
    EXPECT_EQ(Send("ann", "bob", "").substr(0, 3), "11,");
    EXPECT_EQ(Records("bob").size(), 2u);
}

// A Forgot request mails a new password. The old password keeps working until the new one is used
// once, and from then on only the new one works.
TEST_F(MailboxServer, AForgottenPasswordIsMailedAndTheOldOneWorksUntilItIsUsed) {
    MakeUser("bob");
    const TFields forgot = {{"JBTask", "Forgot"}, {"JBEmail", "bob@example.org"}};
    ASSERT_EQ(Mailbox(forgot), "0,OK");
    // The same answer for an address without a mailbox, and no e-mail.
    size_t mails = Mails().size();
    // An unknown address gets the same answer as a known one. The answer therefore does not reveal
    // which addresses have a mailbox.
    EXPECT_EQ(Mailbox({{"JBTask", "Forgot"}, {"JBEmail", "nobody@example.org"}}), "0,OK");
    EXPECT_EQ(Mails().size(), mails);

    std::string mail = Mails().back();
    size_t at = mail.find("new password is ");
    ASSERT_NE(at, std::string::npos) << mail;
    // 16 is the length of "new password is ". The password runs from there to the next CR.
    std::string fresh = mail.substr(at + 16, mail.find('\r', at) - at - 16);
    auto status = [&](const std::string& password) {
        return Mailbox({{"JBTask", "GetStatus"}, {"JBUser", "bob"}, {"JBPassword", password}});
    };
    EXPECT_EQ(status("pw-bob"), "0,OK&&contact:1");
    EXPECT_EQ(status(fresh), "0,OK&&contact:1");
    // Logging in with the mailed password retired the old one, which now answers 8.
    EXPECT_EQ(status("pw-bob").substr(0, 2), "8,");
}

// Three failed logins pause that user at that address.
TEST_F(MailboxServer, FailedLoginsArePausedPerUserAndAddress) {
    Start({"--login-failures", "3"});
    MakeUser("bob");
    MakeUser("ann");
    auto status = [&](const std::string& user, const std::string& password) {
        return Mailbox({{"JBTask", "GetStatus"}, {"JBUser", user}, {"JBPassword", password}});
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status("bob", "guess").substr(0, 2), "8,");
    // Now even the right password waits, but another user does not.
    EXPECT_EQ(status("bob", "pw-bob").substr(0, 3), "14,");
    // ann comes from the same loopback address and is not paused. The pause is therefore keyed by
    // user as well as by address.
    EXPECT_EQ(status("ann", "pw-ann"), "0,OK&&contact:1");
}

TEST_F(MailboxServer, ServesTheVersionFileFromItsFolder) {
    // Before the site folder exists, the version file answers 404.
    EXPECT_EQ(Client->Get("/patches/version.txt")->status, 404);
    // The file is written while the server is running, and the next request serves it. No restart
    // is needed in between.
    std::filesystem::create_directories(Dir.Path() / "site");
    std::ofstream(Dir / "site/version.txt") << "Latest=7.40\r\nLast7=7.40\r\n";
    auto res = Client->Get("/patches/version.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "Latest=7.40\r\nLast7=7.40\r\n");
}

// The jigsaws waiting for a mailbox are removed together with it.
TEST_F(MailboxServer, ADeletedMailboxTakesItsWaitingJigsawsWithIt) {
    MakeUser("ann");
    MakeUser("bob");
    ASSERT_EQ(Send("ann", "bob", MailboxRequests::JigsawBytes(5000, 'd')), "0,OK");
    ASSERT_EQ(Mailbox({{"JBTask", "DeleteBox"}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}}),
              "0,OK");
    // A new mailbox of the same name starts empty.
    MakeUser("bob");
    // A new box registered under the old name does not inherit the jigsaws sent to the deleted
    // one.
    EXPECT_EQ(List("bob"), "0,0 jigsaws");
}

// The webmaster disables a mailbox in the database; every request of its
// owner then answers 12.
TEST_F(MailboxServer, ADisabledMailboxAnswersTwelve) {
    MakeUser("ann");
    MakeUser("bob");
    sqlite3* db = nullptr;
    // Opens the server's SQLite file directly while the server still runs.
    ASSERT_EQ(sqlite3_open((Dir / "data/mailbox.sqlite").c_str(), &db), SQLITE_OK);
    // The 5000 ms busy timeout lets the UPDATE wait for any lock the server holds instead of
    // failing at once.
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE users SET state = 2 WHERE name_key = 'bob'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const TFields bob = {{"JBUser", "bob"}, {"JBPassword", "pw-bob"}};
    auto task = [&](const char* name) {
        TFields fields = bob;
        fields.insert(fields.begin(), {"JBTask", name});
        return fields;
    };
    EXPECT_EQ(Mailbox(task("GetStatus")).substr(0, 3), "12,");
    EXPECT_EQ(Jigsaws(task("GetJigsawList")).substr(0, 3), "12,");
    EXPECT_EQ(
        Mailbox({{"JBTask", "Login"}, {"JBEmail", "bob@example.org"}, {"JBPassword", "pw-bob"}})
            .substr(0, 3),
        "12,");
    // bob cannot send while disabled.
    EXPECT_EQ(Send("bob", "ann", MailboxRequests::JigsawBytes(5000, 'z')).substr(0, 3), "12,");
    // ann sending to bob gets 10, the code the check-send cases give for a mailbox that takes no
    // jigsaws.
    EXPECT_EQ(Send("ann", "bob", MailboxRequests::JigsawBytes(5000, 'z')).substr(0, 3), "10,");
}

// Runs without the fixture. Listening on every address without --cert must stop the server before
// it opens a port.
TEST(MailboxServerStart, PlainHttpIsRefusedAwayFromLoopback) {
    TTempDir dir;
    TServerProcess server({"--listen", "0.0.0.0", "--data", dir / "data"});
    // Port 0 means the server never reported a listening port.
    EXPECT_EQ(server.Port(), 0);
    int status = server.Stop();
    // Stop returns a wait status. The server must have exited normally with exit code 2.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    // The message printed by the server mentions --cert.
    EXPECT_NE(server.Output().find("--cert"), std::string::npos) << server.Output();
}

TEST(MailboxServerStart, ServesHttpsWithTheGivenCertificate) {
    TTempDir dir;
    std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
        dir / "key.pem" + " -out " + dir / "cert.pem" + " >/dev/null 2>&1";
    // Without openssl the test is skipped instead of failed.
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "openssl could not make a certificate";
    TServerProcess server({"--data", dir / "data", "--cheap-hashes", "--cert", dir / "cert.pem",
                           "--key", dir / "key.pem"});
    ASSERT_GT(server.Port(), 0) << server.Output();
    httplib::SSLClient client("127.0.0.1", server.Port());
    // The client verifies the server against the generated certificate used as its only CA. The
    // TLS handshake therefore proves the server presented that certificate.
    client.enable_server_certificate_verification(true);
    client.set_ca_cert_path((dir / "cert.pem").c_str());
    auto res = client.Post("/jigmail/mailbox.php", "JBTask=GetStatus&JBUser=bob&JBPassword=x",
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    // The data folder is fresh and has no user bob, so the request answers 8.
    EXPECT_EQ(res->body.substr(0, 2), "8,");
    // The same port speaks no plain HTTP.
    httplib::Client plain("127.0.0.1", server.Port());
    auto refused = plain.Post("/jigmail/mailbox.php", "JBTask=GetStatus", "text/plain");
    // Plain HTTP on the TLS port either gets no answer or an answer other than 200.
    EXPECT_TRUE(!refused || refused->status != 200);
}

} // namespace
