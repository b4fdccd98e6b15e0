// The server on PostgreSQL: two server processes against one database serve
// the same mailboxes.
#include "tests/server/MailboxFixture.h"
#include "tests/server/PostgresCluster.h"

namespace {

class PostgresServers : public MailboxFixture {
  protected:
    void SetUp() override {
        // A cluster that could not start skips each test rather than failing it, and the skip
        // message carries the cluster's reason.
        if (!Cluster.Problem().empty())
            GTEST_SKIP() << "PostgreSQL tests skipped: " << Cluster.Problem();
        Start({"--database", Cluster.Url()});
        // The second server points at the same database as the one Start launched, so anything
        // either one writes is seen by both.
        Second = std::make_unique<TServerProcess>(std::vector<std::string>{
            "--database", Cluster.Url(), "--cheap-hashes", "--outbox", Dir / "data/outbox"});
        // Port 0 means the process never reported where it listens, and its standard error text is
        // printed with the failure.
        ASSERT_GT(Second->Port(), 0) << Second->Output();
        SecondClient = std::make_unique<httplib::Client>("127.0.0.1", Second->Port());
        SecondClient->set_tcp_nodelay(true);
    }
    // Both clients and servers are stopped here, before the Cluster member is destroyed and its
    // server shut down.
    void TearDown() override {
        SecondClient.reset();
        Second.reset();
        Client.reset();
        Server.reset();
    }
    // Posts a URL-encoded form to the second server; when no reply comes back, it returns "no
    // answer", which matches no expected reply, so the check fails with readable text.
    std::string SecondPost(const std::string& path, const TFields& fields) {
        auto res = SecondClient->Post(path.c_str(), MailboxRequests::Form(fields),
                                      "application/x-www-form-urlencoded");
        return res ? res->body : "no answer";
    }

    // One cluster for the suite's tests would be quicker, but each test gets a
    // database no other test wrote to.
    TPostgresCluster Cluster;
    // Declared after Cluster, so it is destroyed first; the base fixture's Server and Client
    // outlive Cluster, which is why TearDown resets them by hand.
    std::unique_ptr<TServerProcess> Second;
    std::unique_ptr<httplib::Client> SecondClient;
};

TEST_F(PostgresServers, AJigsawSentThroughOneServerIsFetchedThroughTheOther) {
    MakeUser("ann");
    MakeUser("bob");
    // The jigsaw is 200000 bytes from seed 'p', large enough to show that the whole file crosses
    // from one server to the other.
    const std::string jigsaw = MailboxRequests::JigsawBytes(200000, 'p');
    ASSERT_EQ(Send("ann", "bob", jigsaw, "Through one", "Owl", "1"), "0,OK");

    const TFields bob = {{"JBUser", "bob"}, {"JBPassword", "pw-bob"}};
    // Builds bob's fields with JBTask first and, only when an id is given, JBEmailID last.
    auto task = [&](const std::string& name, const std::string& id = "") {
        TFields fields = bob;
        fields.insert(fields.begin(), {"JBTask", name});
        if (!id.empty())
            fields.push_back({"JBEmailID", id});
        return fields;
    };
    std::vector<std::string> lines =
        Lines(SecondPost("/jigmail/getjigsaw.php", task("GetJigsawList")));
    // A count line and then one record line for the single jigsaw.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0,1 jigsaw");
    EXPECT_EQ(FieldOf(lines[1], "subject:"), "Through one");
    EXPECT_EQ(FieldOf(lines[1], "flags:"), "1");
    const std::string id = FieldOf(lines[1], "emailid:");
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print two 200000-byte strings.
    EXPECT_TRUE(SecondPost("/jigmail/getjigsaw.php", task("GetJigsaw", id)) == jigsaw);
    EXPECT_EQ(SecondPost("/jigmail/getjigsaw.php", task("AckJigsaw", id)), "0,OK");
    // The ack went through the second server and the first server's list for bob is now empty, so
    // the change reached the shared database.
    EXPECT_EQ(List("bob"), "0,0 jigsaws");

    // Names are unique across both servers, in any case.
    EXPECT_EQ(SecondPost("/jigmail/mailbox.php", {{"JBTask", "Register"},
                                                  {"JBUser", "ANN"},
                                                  {"JBName", ""},
                                                  {"JBEmail", "other@example.org"},
                                                  {"JBPassword", "p"}}),
              "7,User name already taken");
    // A password changed through one server is the password on the other.
    ASSERT_EQ(Mailbox({{"JBTask", "Update"},
                       {"JBUser", "bob"},
                       {"JBPassword", "pw-bob"},
                       {"JBNewUser", "bob"},
                       {"JBNewPass", "fresh"},
                       {"JBNewEmail", "bob@example.org"},
                       {"JBNewName", "Bob"},
                       {"JBNewContact", "1"}}),
              "0,OK");
    // Bob's old password pw-bob, changed through the first server, is now refused by the second,
    // with a reply starting "8,".
    EXPECT_EQ(SecondPost("/jigmail/getjigsaw.php", task("GetJigsawList")).substr(0, 2), "8,");
}

TEST_F(PostgresServers, NoUserReachesAnotherUsersJigsawAndHostileValuesStayValues) {
    MakeUser("ann");
    MakeUser("bob");
    ASSERT_EQ(Send("bob", "ann", MailboxRequests::JigsawBytes(5000, 'q')), "0,OK");
    // The id belongs to ann's only record, which bob sent.
    const std::string id = FieldOf(Records("ann").at(0), "emailid:");
    // Bob, using his own valid password, asks the second server for ann's jigsaw, and each of the
    // three tasks must answer as if the id did not exist.
    for (const char* task : {"GetJigsaw", "AckJigsaw", "DelJigsaw"})
        EXPECT_EQ(
            SecondPost(
                "/jigmail/getjigsaw.php",
                {{"JBTask", task}, {"JBUser", "bob"}, {"JBPassword", "pw-bob"}, {"JBEmailID", id}}),
            "5,No such jigsaw");
    // Quote-laden text used as both user and password must fail the login with code 8, just as a
    // wrong name would.
    for (const std::string& bad :
         {std::string("' OR '1'='1"), std::string("x'); DELETE FROM jigsaws; --")})
        EXPECT_EQ(SecondPost("/jigmail/mailbox.php",
                             {{"JBTask", "GetStatus"}, {"JBUser", bad}, {"JBPassword", bad}})
                      .substr(0, 2),
                  "8,");
    // Ann still has her one record, so the DELETE text was stored and compared as a value and
    // never run.
    EXPECT_EQ(Records("ann").size(), 1u);
}

} // namespace
