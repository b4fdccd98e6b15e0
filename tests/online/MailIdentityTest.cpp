/*
 * Checks the mailbox identity record and its file store. Encoding then decoding must give back all
 * four fields, whatever commas, percent signs, colons or line breaks they hold, and a record in
 * the older plain form must still decode. The store must write the file with owner-only
 * permissions, remove it when an empty identity is saved, and report a folder it cannot write.
 */
#include "game/online/MailIdentity.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(MailIdentity, AnyTextSurvivesTheRecord) {
    const TMailIdentity cases[] = {
        {"ann", "Smith, Anna", "ann@example.org", "p,a%s:s"},
        {"u", "Name:x,Pass:y", "e", "100%,,"},
        {"line\nbreak", "", "", "%2C"},
        {"", "", "", ""},
    };
    for (const TMailIdentity& i : cases) {
        // The encoded text is streamed on failure, so a mismatch shows exactly what was written.
        EXPECT_EQ(DecodeIdentity(EncodeIdentity(i)), i) << EncodeIdentity(i);
        // An encoded record must stay on one line, even when the user name holds a newline.
        EXPECT_EQ(EncodeIdentity(i).find('\n'), std::string::npos);
    }
    // A plain record of the old kind reads as before.
    const TMailIdentity old = DecodeIdentity("User:bob,Name:Bob,Email:b@x,Pass:secret");
    EXPECT_EQ(old, (TMailIdentity{"bob", "Bob", "b@x", "secret"}));
}

TEST(MailIdentity, FileStoreIsPrivateAndEmptyIdentityRemovesIt) {
    QTemporaryDir dir;
    const TIdentityStore store(dir.path().toStdString(), false);
    const TMailIdentity ann{"ann", "Smith, Anna", "ann@example.org", "pa,ss"};
    std::string error;
    ASSERT_TRUE(store.Save(ann, error)) << error;
    struct stat st;
    ASSERT_EQ(stat(store.FilePath().c_str(), &st), 0);
    // Only the permission bits are compared, and 0600 is read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(store.Load(), ann);
    // A second store over an existing file keeps it private too.
    chmod(store.FilePath().c_str(), 0644);
    ASSERT_TRUE(store.Save(ann, error)) << error;
    ASSERT_EQ(stat(store.FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Saving a default identity must delete the file, so stat fails and Load gives an identity
    // that does not exist.
    ASSERT_TRUE(store.Save({}, error)) << error;
    EXPECT_NE(stat(store.FilePath().c_str(), &st), 0);
    EXPECT_FALSE(store.Load().Exists());
}

TEST(MailIdentity, UnwritableFolderIsReported) {
    // No folder can be created under /proc, so Save must fail, and its error text must name the
    // folder it tried.
    const TIdentityStore store("/proc/no-such-folder", false);
    std::string error;
    EXPECT_FALSE(store.Save({"ann", "", "", "x"}, error));
    EXPECT_NE(error.find("/proc/no-such-folder"), std::string::npos) << error;
}
