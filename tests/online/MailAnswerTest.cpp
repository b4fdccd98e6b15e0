/*
 * Tests parsing of mailbox server answers. The first line splits at its first comma into a code
 * and a reason, and any &&-separated fields on that line are looked up by a key that includes its
 * colon. Further non-empty lines become list entries. A record line parses into named fields that
 * match only at the start of a field.
 */
#include "game/online/MailAnswer.h"

#include <gtest/gtest.h>

TEST(MailAnswer, CodeReasonAndFieldsOfTheFirstLine) {
    struct TCase {
        const char* text;
        const char* code;
        const char* reason;
        int number;
    };
    // Only the first comma splits, and a trailing CR LF is dropped. Number() is -1 when there is
    // no comma or the code does not fit an int, as with 99999999999.
    const TCase cases[] = {
        {"0,OK", "0", "OK", 0},
        {"7,User name already taken", "7", "User name already taken", 7},
        {"13,pending\r\n", "13", "pending", 13},
        {"abc", "abc", "abc", -1}, // no ",": both are the whole text
        {"", "", "", -1},
        {"5,a, b, c", "5", "a, b, c", 5},
        {"0,OK&&username:bob&&fullname:Bob, Jr.", "0", "OK", 0},
        {"99999999999,x", "99999999999", "x", -1},
    };
    for (const TCase& c : cases) {
        const TMailAnswer a = ParseMailAnswer(c.text);
        EXPECT_EQ(a.Code, c.code) << c.text;
        EXPECT_EQ(a.Reason, c.reason) << c.text;
        EXPECT_EQ(a.Number(), c.number) << c.text;
    }
    // Field values may hold commas, since only && ends a field.
    const TMailAnswer login = ParseMailAnswer("0,OK&&username:bob&&fullname:Bob, Jr.");
    EXPECT_EQ(FieldValue(login.Fields, "username:"), "bob");
    EXPECT_EQ(FieldValue(login.Fields, "fullname:"), "Bob, Jr.");
    EXPECT_EQ(FieldValue(login.Fields, "contact:"), "") << "a missing key is a missing value";
}

TEST(MailAnswer, ListLinesAfterTheFirst) {
    // The blank line is skipped, giving two entries, not three.
    const TMailAnswer a = ParseMailAnswer("0,2 messages\r\nemailid:1\r\n\r\nemailid:2\n");
    EXPECT_TRUE(a.Ok());
    ASSERT_EQ(a.Lines.size(), 2u);
    EXPECT_EQ(a.Lines[1], "emailid:2");
}

TEST(MailAnswer, RecordFieldsMatchOnlyAtTheStartOfAField) {
    // A sender's subject that names other keys sets nothing but the subject.
    const TMailRecord r = ParseMailRecord(
        "emailid:41&&timesent:2026-12-01&&username:ann&&fullname:Ann&&title:Owl&&"
        "subject:see filename:../../x.jsm flags:1 emailid:9&&filename:owl.jsm&&filesize:5000&&"
        "flags:0");
    EXPECT_EQ(r.EmailId, "41");
    EXPECT_EQ(r.Subject, "see filename:../../x.jsm flags:1 emailid:9");
    EXPECT_EQ(r.FileName, "owl.jsm");
    EXPECT_EQ(r.FileSize, 5000u);
    // This record has flags 0 and is no mystery. The sparse record below has flags 1 and is one.
    EXPECT_FALSE(r.Mystery());

    const TMailRecord sparse = ParseMailRecord("title:no id&&flags:1&&filesize:12x");
    EXPECT_EQ(sparse.EmailId, "") << "not the first field";
    EXPECT_EQ(sparse.Title, "no id");
    EXPECT_EQ(sparse.FileSize, 0u) << "no decimal number";
    EXPECT_TRUE(sparse.Mystery());
}
