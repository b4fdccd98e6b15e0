#pragma once

#include "game/board/Jigsaw.h"
#include "game/making/MakeJigsaw.h"
#include "game/platform/Messages.h"
#include "tests/support/JigsawSamples.h"
#include "tests/support/MessageLog.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SampleJigsaw.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// One board object over its own shared records, settings and recording host,
// with a temporary folder for real jigsaw files. Messages boxes are recorded.
class JigsawFixture : public ::testing::Test {
  protected:
    JigsawFixture() {
        Settings.Config.BoardWidth = 640;
        Settings.Config.BoardHeight = 480;
        Settings.BoxCreate = 0;
        Jigsaw.Today = [] { return 46000.25; };
    }

    std::string Path(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // A real jigsaw of a width x height picture cut into about `pieces`.
    std::string MakeJigsaw(int pieces = 12, const std::string& name = "game.jsm", int width = 320,
                           int height = 240) {
        const std::string path = Path(name);
        const TFileResult result = Samples::MakeJigsaw(path, Samples::Cut(pieces, 4711, "Harbour"),
                                                       width, height, 45000.5);
        EXPECT_OK(result);
        return path;
    }

    // A board in play mode with bare pieces (no file, no images): enough for
    // the clock and the texts.
    void BarePieces(int count) {
        Header.PieceCount = static_cast<uint16_t>(count);
        Header.Columns = static_cast<uint16_t>(count);
        Header.Rows = 1;
        Jigsaw.Pieces().CreatePieces();
        Jigsaw.SetMode(TJigsaw::ModePlaying);
    }

    QTemporaryDir Dir;
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TRecordingHost Host;
    TPieceTemplates Templates;
    TJigsaw Jigsaw{Header, Info, Settings, Host, Templates};
    TMessageLog Log;
    const std::vector<std::string>& Errors = Log.Texts;
};
