// The server's readers of request bodies and its rules for stored values.
#include "server/Answer.h"
#include "server/FormFields.h"
#include "server/Multipart.h"
#include "server/RateLimiter.h"

#include <gtest/gtest.h>

namespace {

// "+" decodes to a space, and %26%26 and %2C decode to "&&" and ",". Decoded separators stay
// inside the value. "Empty=" gives a present but empty value, and "Bare" without "=" still counts
// as present. The empty pairs at the end are skipped without error.
TEST(FormFields, DecodesEscapesAndBlanks) {
    TFormFields form;
    std::string error;
    ASSERT_TRUE(form.ParseUrlEncoded("JBTask=Login&JBEmail=a%40b.org&JBPassword=x+y%26%26z%2C&"
                                     "Empty=&Bare&&",
                                     error))
        << error;
    EXPECT_EQ(form.Value("JBEmail"), "a@b.org");
    EXPECT_EQ(form.Value("JBPassword"), "x y&&z,");
    EXPECT_EQ(form.Get("Empty"), std::optional<std::string>(""));
    EXPECT_TRUE(form.Has("Bare"));
    // Get returns an empty optional for a field that was never sent.
    EXPECT_FALSE(form.Get("JBUser"));
}

// Each body could be read in more than one way, so it is refused with its own error text.
// "JB%55ser" decodes to "JBUser", so names are compared after decoding. One byte over BodyLimit is
// refused as too large.
TEST(FormFields, RefusesWhatCouldBeReadTwoWays) {
    const struct {
        std::string Body, Error;
    } cases[] = {
        {"JBUser=a&JBUser=b", "Field JBUser is given more than once."},
        {"JBUser=a&JB%55ser=b", "Field JBUser is given more than once."},
        {"JBUser=%4", "The request holds a broken %-escape."},
        {"JBUser=%zz", "The request holds a broken %-escape."},
        {"=value", "The request holds a field without a name."},
        {std::string(TFormFields::BodyLimit + 1, 'a'), "The request is too large."},
    };
    for (const auto& c : cases) {
        TFormFields form;
        std::string error;
        EXPECT_FALSE(form.ParseUrlEncoded(c.Body, error)) << c.Body.substr(0, 40);
        EXPECT_EQ(error, c.Error);
    }
}

// The boundary is found after a comma or a semicolon, with the media type matched without case.
// Quotes around the value are removed, and another parameter may come first. A missing or empty
// boundary, a subtype other than form-data, or a boundary of 71 characters fails.
TEST(Multipart, TakesTheBoundaryAfterACommaOrASemicolon) {
    const struct {
        std::string ContentType;
        bool Ok;
        std::string Boundary;
    } cases[] = {
        {"multipart/form-data, boundary=0A1B2C3D_Synapse_boundary", true,
         "0A1B2C3D_Synapse_boundary"},
        {"multipart/form-data; boundary=abc", true, "abc"},
        {"Multipart/Form-Data;boundary=\"a b\"", true, "a b"},
        {"multipart/form-data; charset=utf-8, boundary=x", true, "x"},
        {"multipart/form-data", false, ""},
        {"multipart/form-data; boundary=", false, ""},
        {"multipart/mixed; boundary=abc", false, ""},
        {"multipart/form-data; boundary=" + std::string(71, 'b'), false, ""},
    };
    for (const auto& c : cases) {
        std::string boundary;
        // When Boundary fails, the boundary string it returns is not checked.
        EXPECT_EQ(TMultipart::Boundary(c.ContentType, boundary), c.Ok) << c.ContentType;
        if (c.Ok)
            EXPECT_EQ(boundary, c.Boundary);
    }
}

TEST(Multipart, SplitsTheGamesUploadIntoItsParts) {
    // Taking 22 bytes from the literal keeps the embedded NUL. The file also holds a line starting
    // with "--", but since it is not "--b" it must not split the upload.
    const std::string file = std::string("\r\n--notquite\r\n\0binary", 22);
    const std::string body = "--b\r\ncontent-disposition: form-data; name=\"JBUserFile\"; "
                             "filename=\"C:\\x\\owl.jsm\"\r\nContent-Type: "
                             "Application/octet-string\r\n\r\n" +
                             file +
                             "\r\n--b\r\nContent-Disposition: form-data; name=\"JBUser\"\r\n\r\n"
                             "ann\r\n--b\r\nContent-Disposition: form-data; name=\"JBSubject\""
                             "\r\n\r\n\r\n--b--\r\n";
    TMultipart upload;
    std::string error;
    // The body uses a lower-case "content-disposition" header.
    ASSERT_TRUE(upload.Parse("multipart/form-data, boundary=b", body, error)) << error;
    ASSERT_EQ(upload.Parts().size(), 3u);
    EXPECT_EQ(upload.Parts()[0].Name, "JBUserFile");
    EXPECT_TRUE(upload.Parts()[0].HasFileName);
    // The uploaded file name is kept exactly as sent, Windows path included.
    EXPECT_EQ(upload.Parts()[0].FileName, "C:\\x\\owl.jsm");
    EXPECT_EQ(upload.Parts()[0].Data, file);
    EXPECT_EQ(upload.Parts()[1].Data, "ann");
    EXPECT_FALSE(upload.Parts()[1].HasFileName);
    // The third part is empty, so its value is the empty string.
    EXPECT_EQ(upload.Parts()[2].Data, "");
}

// Each body ends early or hides a part, and each must fail with its own error text. "\r\n--bX" is
// not a delimiter, so that body still counts as cut short.
TEST(Multipart, RefusesBodiesThatEndEarlyOrHideTheirParts) {
    const std::string part = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx";
    const struct {
        std::string Body, Error;
    } cases[] = {
        {part, "The upload is cut short."},
        {part + "\r\n--b", "The upload is cut short."},
        {part + "\r\n--bX", "The upload is cut short."},
        {"--b\r\nContent-Disposition: form-data; name=\"a\"\r\nx",
         "An upload part has no end to its headers."},
        {"--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--", "An upload part has no name."},
        {"--b\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--b--",
         "An upload part is not form data."},
        {"no delimiter at all", "The upload holds no part."},
    };
    for (const auto& c : cases) {
        TMultipart upload;
        std::string error;
        EXPECT_FALSE(upload.Parse("multipart/form-data; boundary=b", c.Body, error)) << c.Body;
        EXPECT_EQ(error, c.Error) << c.Body;
    }
}

TEST(FieldRules, KeepSeparatorsKeysAndLineEndsOutOfRecords) {
    const struct {
        std::string Text;
        bool Ok;
    } cases[] = {
        {"Tom & Jerry", true},
        {"Smith, Anna", true},
        {"Re: hello", true},
        {"", true},
        {"\xc3\xa9t\xc3\xa9", true},
        {"a&&b", false},
        {"ends&", false},
        {"x\r\nemailid:1", false},
        {"tab\there", false},
        {"my title:x", false},
        {"flags:1", false},
        {"\xc3(", false},
        {"\xed\xa0\x80", false},
        {std::string(101, 'n'), false},
    };
    // CheckText returns an empty string when the text passes and an error text otherwise, here
    // with a limit of 100. A single "&", commas and ": " pass. "&&", a trailing "&", control
    // characters, a key such as "title:", malformed UTF-8 and 101 characters are refused.
    for (const auto& c : cases)
        EXPECT_EQ(TFieldRules::CheckText(c.Text, "The text", 100).empty(), c.Ok) << c.Text;
}

// Only the last path component is kept, whichever separator is used. ".." and the empty path
// become "jigsaw.jsm". Characters such as ':', '*' and '?' become '_', "&&" becomes "&", and CR LF
// are dropped.
TEST(FieldRules, AnUploadedPathBecomesASafeFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Users\\ann\\Jigsaws\\owl.jsm", "owl.jsm"},
        {"/home/ann/owl.jsm", "owl.jsm"},
        {"..", "jigsaw.jsm"},
        {"", "jigsaw.jsm"},
        {"a:b*c?.jsm", "a_b_c_.jsm"},
        {"x&&filesize:1&.jsm", "x&filesize_1&.jsm"},
        {"line\r\nbreak.jsm", "linebreak.jsm"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(TFieldRules::SafeFileName(path), name) << path;
}

TEST(Answer, FieldsAreCleanedEvenWhenStoredValuesAreNot) {
    EXPECT_EQ(TAnswer::Text(TAnswerCode::NoSuchJigsaw, "No such jigsaw"), "5,No such jigsaw");
    // Field cleans a value even when it was stored unclean. "a&&b&\r\n" becomes "a&b", so the "&&"
    // that Join adds stays the only field separator.
    EXPECT_EQ(
        TAnswer::Join({TAnswer::Field("subject:", "a&&b&\r\n"), TAnswer::Field("flags:", "1")}),
        "subject:a&b&&flags:1");
}

TEST(RateLimiter, PausesAUserAtAnAddressAfterTheLimitForTheWindow) {
    using namespace std::chrono_literals;
    // Three failures within a window of 60 s.
    TRateLimiter limiter(3, 60s);
    // The start time is set 1000 s after the clock's zero point.
    const auto t0 = TRateLimiter::TClock::time_point{} + 1000s;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limiter.BlockedFor("bob", "10.0.0.1", t0), 0);
        limiter.Failed("bob", "10.0.0.1", t0);
    }
    // At t0 + 1s the pause has 59 s left. The user name "BOB" hits bob's count, so names match
    // without case.
    EXPECT_EQ(limiter.BlockedFor("BOB", "10.0.0.1", t0 + 1s), 59);
    EXPECT_EQ(limiter.BlockedFor("bob", "10.0.0.2", t0 + 1s), 0);
    EXPECT_EQ(limiter.BlockedFor("ann", "10.0.0.1", t0 + 1s), 0);
    // The pause ends when the 60 s window has passed.
    EXPECT_EQ(limiter.BlockedFor("bob", "10.0.0.1", t0 + 60s), 0);
    // One address trying many names is paused as a whole.
    for (int i = 0; i < 30; ++i)
        limiter.Failed("user" + std::to_string(i), "10.0.0.9", t0);
    EXPECT_GT(limiter.BlockedFor("fresh", "10.0.0.9", t0), 0);
    // A good login clears the user's count.
    limiter.Failed("eve", "10.0.0.3", t0);
    limiter.Failed("eve", "10.0.0.3", t0);
    // Succeeded resets eve's count. The single failure after it stays under the limit of 3, so eve
    // is not paused.
    limiter.Succeeded("eve", "10.0.0.3");
    limiter.Failed("eve", "10.0.0.3", t0);
    EXPECT_EQ(limiter.BlockedFor("eve", "10.0.0.3", t0), 0);
}

} // namespace
