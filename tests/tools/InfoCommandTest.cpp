// jigtool info run as a real process on files of every format version.
#include "game/format/JigsawWriter.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The keys info must print, in exactly this order. The test checks the set of keys and their order
// by position in the raw output.
const QStringList Keys = {
    "Version",
    "PictureOffset",
    "PiecesOffset",
    "ProgressOffset",
    "MaskOffset",
    "MaskSize",
    "WriterVersion",
    "SavedAt",
    "Title",
    "Creator",
    "Notes",
    "MysteryMark",
    "FunPieces",
    "ViewMark",
    "ViewLayout",
    "BoardAreaWidth",
    "BoardAreaHeight",
    "GhostCentreX",
    "GhostCentreY",
    "Style",
    "JpegMark",
    "JpegOffset",
    "RequestedPieces",
    "PieceCount",
    "Columns",
    "Rows",
    "ColourDepth",
    "Oddness",
    "Seed",
    "NextChunk",
    "PictureWidth",
    "PictureHeight",
    "BoardWidth",
    "BoardHeight",
    "CellWidth",
    "CellHeight",
    "MaskWidth",
    "MaskHeight",
    "Completed",
    "JoinedCount",
    "PlaySeconds",
    "CheatCount",
    "AutoSolved",
    "Scale",
    "Difficulty",
    "TraysOffset",
    "TrayOfPieceOffset",
    "TrayCount",
    "FirstTrayShown",
    "TimerOn",
    "CountDown",
    "TimeUp",
    "TimeLimit",
    "BoardColour",
    "TrayOrderCounter",
};

// Status stays -1 after a timeout or an abnormal exit. Output is kept as bytes so the JSON can be
// parsed straight from it.
struct TRun {
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs jigtool info on one file with XDG_RUNTIME_DIR set to runtimeDir, and waits up to 30
// seconds.
TRun RunInfo(const QString& file, const QString& runtimeDir) {
    QProcess process;
    // Without a runtime folder the toolkit warns on stderr, which would add
    // a line that is not the tool's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtimeDir);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSERAMA_BUILD_DIR "/jigtool"), {"info", file});
    TRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// Each test gets a fresh temporary folder and a 40x30 sample picture. Write saves that picture
// there as a jigsaw file.
class InfoCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Samples::FillPicture(Picture, 40, 30);
    }

    // In the cases below, filter 1, 2, 3 and 4 give versions 5, 4, 3 and 1. play saves a game,
    // which the checks expect to carry a nonzero ProgressOffset and three trays.
    QString Write(const QString& name, int filter, bool play) {
        const QString path = Dir.filePath(name);
        TJigsawHeader header = Samples::Header();
        header.Title = "Caf\xC3\xA9 \xFF"; // an invalid byte among valid UTF-8
        // Scale 0 is written as it is, and info must print it unchanged.
        header.Scale = 0;
        TBoardInfo info = Samples::BoardInfo();
        TWriteRequest request;
        request.SaveFilter = filter;
        request.PlayMode = play;
        // Now is written as the save time, and SavedAt must print back 45000.25.
        request.Now = 45000.25;
        const TFileResult r = WriteJigsawFile(path.toStdString(), header, info,
                                              Samples::Blocks(play), Picture, request);
        EXPECT_OK(r);
        return path;
    }

    QTemporaryDir Dir;
    TMyBitmap Picture;
};

} // namespace

// Writes each version, and a saved game, and requires info to print one JSON object with every key
// in order and the expected values.
TEST_F(InfoCommand, PrintsTheRecordsOfEveryVersion) {
    struct TCase {
        const char* Name;
        int Filter;
        bool Play;
        int Version;
    };
    const TCase cases[] = {
        {"v5.jsm", 1, false, 5}, {"v4.jsm", 2, false, 4}, {"v3.jsm", 3, false, 3},
        {"v2.jsm", 4, false, 2}, {"v1.jsm", 4, false, 1}, {"game.jss", 1, true, 5},
    };
    for (const TCase& c : cases) {
        const QString path = Write(c.Name, c.Filter, c.Play);
        if (c.Version == 2) { // only old files have it: made from a version 1 file
            std::vector<uint8_t> bytes = Samples::ReadFile(path.toStdString());
            // Byte 0 holds the version. Rewriting it turns the version 1 write into a version 2
            // file, which info must report as Version 2.
            bytes[0] = 2;
            Samples::WriteFile(path.toStdString(), bytes);
        }
        const TRun run = RunInfo(path, Dir.path());
        ASSERT_EQ(run.Status, 0) << c.Name << ": " << run.Err.toStdString();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
        ASSERT_TRUE(doc.isObject()) << error.errorString().toStdString();
        const QJsonObject json = doc.object();
        // An equal count, with every key below present, means no extra keys were printed.
        EXPECT_EQ(json.keys().size(), Keys.size()) << c.Name;
        qsizetype last = -1;
        for (const QString& key : Keys) {
            ASSERT_TRUE(json.contains(key)) << key.toStdString();
            // Order is checked on the raw text because QJsonObject keeps its keys sorted, not in
            // the printed order.
            const qsizetype at = run.Out.indexOf("\"" + key.toUtf8() + "\":");
            EXPECT_GT(at, last) << key.toStdString() << " out of order";
            last = at;
        }
        EXPECT_EQ(json["Version"].toInt(), c.Version) << c.Name;
        // The invalid byte is expected back as the Unicode replacement character.
        EXPECT_EQ(json["Title"].toString(), QString::fromUtf8("Caf\xC3\xA9 \xEF\xBF\xBD"));
        EXPECT_EQ(json["WriterVersion"].toString(), "v1.0");
        EXPECT_DOUBLE_EQ(json["SavedAt"].toDouble(), 45000.25);
        EXPECT_EQ(json["Scale"].toInt(), 0); // as stored
        EXPECT_EQ(json["PieceCount"].toInt(), 6);
        // The JPEG mark appears only from version 4 on and valid view fields only from version 5.
        // Older files show 0 and a ghost centre of 0.5.
        EXPECT_EQ(json["JpegMark"].toDouble(), c.Version >= 4 ? 0x12340001 : 0);
        EXPECT_EQ(json["ProgressOffset"].toInt() != 0, c.Play);
        const bool validView = c.Version >= 5;
        EXPECT_DOUBLE_EQ(json["GhostCentreX"].toDouble(), validView ? 0.25 : 0.5);
        if (c.Version == 2)
            EXPECT_EQ(json["Notes"].toString(),
                      QString::fromUtf8("Caf\xC3\xA9 \xEF\xBF\xBD, photographed by Ferlintok"));
        else
            EXPECT_EQ(json["Notes"].toString(), "Line one\r\nLine two");
        // Before version 3 the board record is not read: the defaults show.
        const bool old = c.Version < 3;
        EXPECT_EQ(json["BoardColour"].toDouble(), old ? 11180151 : 0x00336699) << c.Name;
        EXPECT_EQ(json["CountDown"].toInt(), old ? 0 : 1);
        EXPECT_EQ(json["TimeLimit"].toInt(), old ? 600 : 900);
        EXPECT_EQ(json["FirstTrayShown"].toInt(), old ? 1 : 2);
        // Only a saved game has trays: 3 for the game, 0 for a plain jigsaw.
        EXPECT_EQ(json["TrayCount"].toInt(), c.Play ? 3 : 0);
    }
}

// Truncated, short, foreign, empty and missing files, and a folder, must each give status 1,
// nothing on stdout, and exactly one stderr line starting with "File <path> could not be".
TEST_F(InfoCommand, BadFilesGiveOneLineAndStatusOne) {
    const QString good = Write("good.jsm", 1, false);
    const std::vector<uint8_t> bytes = Samples::ReadFile(good.toStdString());
    const QString truncated = Dir.filePath("truncated.jsm");
    // The good file with its last 100 bytes dropped.
    Samples::WriteFile(truncated.toStdString(), {bytes.begin(), bytes.end() - 100});
    const QString shortFile = Dir.filePath("short.jsm");
    // Only the first 3000 bytes of the good file.
    Samples::WriteFile(shortFile.toStdString(), {bytes.begin(), bytes.begin() + 3000});
    const QString text = Dir.filePath("notes.txt");
    // 6000 bytes of plain letters, which is not a jigsaw file.
    std::vector<uint8_t> words(6000, 'a');
    Samples::WriteFile(text.toStdString(), words);
    const QString empty = Dir.filePath("empty.jsm");
    Samples::WriteFile(empty.toStdString(), {});
    for (const QString& path :
         {truncated, shortFile, text, empty, Dir.filePath("missing.jsm"), Dir.path()}) {
        const TRun run = RunInfo(path, Dir.path());
        EXPECT_EQ(run.Status, 1) << path.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.Err.startsWith(("File " + path + " could not be").toUtf8()))
            << run.Err.toStdString();
        EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
    }
}
