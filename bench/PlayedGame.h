#pragma once

// A jigsaw made from the sample picture and opened for play on a 1920 x
// 1080 board, as the game itself opens one; the file goes with it.
#include "bench/BenchSamples.h"
#include "game/board/Jigsaw.h"
#include "game/board/QuietHost.h"
#include "game/making/MakeJigsaw.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

struct TPlayedGame {
    TJigsawHeader Header;
    TBoardInfo Info;
    TPlaySettings Settings;
    TQuietHost Host;
    TPieceTemplates Templates;
    std::unique_ptr<TJigsaw> Board;
    std::string Path;
    bool Ok = false; // made and opened with at least 95 % of the pieces asked for

    TPlayedGame(const std::string& name, int pieces, int pictureWidth, int pictureHeight)
        : Path("/tmp/bench_" + name + "_" + std::to_string(getpid()) + ".jsm") {
        Settings.Config.BoardWidth = 1920;
        Settings.Config.BoardHeight = 1080;
        Settings.BoxCreate = 0;
        Board = std::make_unique<TJigsaw>(Header, Info, Settings, Host, Templates);
        TMyBitmap picture;
        BenchSamples::FillPicture(picture, pictureWidth, pictureHeight);
        TMakeSettings make;
        make.Pieces = pieces;
        make.Seed = 20240611;
        if (!MakeJigsawFile(Path, picture, make, 45000).Ok())
            return;
        Ok = Board->OpenForPlay(Path, {}).Ok() && Header.PieceCount >= pieces * 95 / 100;
    }
    ~TPlayedGame() { std::remove(Path.c_str()); }
    TPlayedGame(const TPlayedGame&) = delete;
    TPlayedGame& operator=(const TPlayedGame&) = delete;
};
