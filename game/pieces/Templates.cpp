/*
 * Loads the piece templates from the "*.asc" files of a folder and the names switched off from an
 * ini file, draws previews, and streams template lists. Load must run first: it reads the ini into
 * Disabled, ReadTemplates marks the named templates off while reading the files, and ApplyDisabled
 * rebuilds Disabled from Items. SaveDisabled writes Disabled back through WriteFileAtomically.
 * WriteAll and ReadAll share one stream layout with no template count in it, so the caller carries
 * the count.
 */
#include "game/pieces/Templates.h"

#include "game/base/MyBitmap.h"
#include "game/format/ByteReader.h"
#include "game/format/ByteWriter.h"
#include "game/pieces/TemplateReader.h"
#include "game/platform/AtomicFile.h"
#include "game/platform/Messages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TemplateFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // Any directory error ends the listing quietly with the names found so far; an entry whose
    // type cannot be read is skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.ends_with(".asc") && it->is_regular_file(typeError))
            names.push_back(name);
    }
    // Directory order is unspecified, and sorting gives Items a stable order. This matters because
    // cuts number templates by their position.
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, so only bad counts as an error.
    return !in.bad();
}

// Trailing carriage returns are dropped and blank lines skipped: "A\r\n\r\nB" gives "A" and "B".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// One pixel wide line in the preview's pen colour.
void Line(TMyBitmap& canvas, int x0, int y0, int x1, int y1, uint32_t pen) {
    // Integer line walk with a running error term. Pixels off the canvas are skipped but the walk
    // goes on, so a partly visible line still shows. From (0,0) to (3,1) it sets (0,0), (1,0),
    // (2,1), (3,1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (PointInRect(canvas.BoundsRect(), x0, y0))
            canvas.SetPixel(x0, y0, pen);
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

void TTemplates::Load(const std::string& folder, const std::string& iniPath) {
    Folder = folder;
    IniPath = iniPath;
    // Cleared first, so a missing ini leaves every template on.
    Disabled.clear();
    std::string text;
    if (ReadText(IniPath, text))
        Disabled = Lines(text);
    ReadTemplates();
    // Rebuilt from Items, so names of templates no longer installed drop out of the next save.
    ApplyDisabled();
}

void TTemplates::ReadTemplates() {
    Items.clear();
    for (const std::string& file : TemplateFiles(Folder)) {
        std::string text;
        TTemplateRead read;
        // A file that cannot be read is reported like a bad template and left out.
        if (!ReadText(Folder + "/" + file, text))
            read.Error = TTemplateRead::BadCorners;
        else
            read = ReadTemplateText(file.substr(0, file.size() - 4), text);
        if (!read.Template) {
            Messages::Show(TMsgKind::Error, read.Message(file));
            continue;
        }
        TPieceTemplate& t = Items.emplace_back(std::move(*read.Template));
        if (std::find(Disabled.begin(), Disabled.end(), t.Name) != Disabled.end())
            t.Enabled = 0;
    }
}

void TTemplates::ApplyDisabled() {
    Disabled.clear();
    for (const TPieceTemplate& t : Items)
        if (!t.Enabled)
            Disabled.push_back(t.Name);
}

bool TTemplates::SaveDisabled(std::string& error) const {
    std::string text;
    for (const std::string& name : Disabled)
        text += name + "\n";
    return WriteFileAtomically(IniPath, text, error);
}

int TTemplates::Count() const {
    return int(std::count_if(Items.begin(), Items.end(),
                             [](const TPieceTemplate& t) { return t.Enabled != 0; }));
}

std::string TTemplates::Title(int index) const {
    return TemplateHeaderValue(Item(index), "Title:");
}

std::string TTemplates::Author(int index) const {
    return TemplateHeaderValue(Item(index), "Author:");
}

int TTemplates::NodeCount(int index) const {
    return TemplateNodeCount(Item(index));
}

void TTemplates::DrawPreview(int index, TMyBitmap& canvas, const TRect& rect, bool corners) const {
    const TPieceTemplate& t = Item(index);
    // This also keeps the divisions by w, h, Width and Height below away from zero.
    if (!(t.Width > 0 && t.Height > 0) || rect.IsEmpty())
        return;
    // Small drawings are measured a hundred times larger, as they were drawn.
    const double grow = t.Width < 100 ? 100.0 : 1.0;
    const double w = std::max(1.0, std::nearbyint(t.Width * grow));
    const double h = std::max(1.0, std::nearbyint(t.Height * grow));
    // Worked example: Width 3.5 and Height 2 in a 100 by 100 rect grow to 350 by 200. The fit is
    // 0.2857, the fitted size 100 by 57, the top offset 21, sx 28.57 and sy 28.5.
    const double fit = std::min(rect.Width() / w, rect.Height() / h);
    const int fittedW = int(std::nearbyint(w * fit)), fittedH = int(std::nearbyint(h * fit));
    const int left = rect.Left + (rect.Width() - fittedW) / 2;
    const int top = rect.Top + (rect.Height() - fittedH) / 2;
    const double sx = fittedW / double(t.Width), sy = fittedH / double(t.Height);
    auto at = [&](TFloatPoint p) {
        return std::pair{left + int(std::nearbyint(p.X * sx)), top + int(std::nearbyint(p.Y * sy))};
    };
    constexpr uint32_t Blue = 0xFF0000FFu;
    for (const auto& side : t.Sides)
        for (size_t j = 1; j < side.size(); ++j) {
            const auto [x0, y0] = at(side[j - 1]);
            const auto [x1, y1] = at(side[j]);
            Line(canvas, x0, y0, x1, y1, Blue);
        }
    if (!corners)
        return;
    // Corners 1 and 2 are the first points of sides 0 and 1, and corners 3 and 4 the last points
    // of sides 2 and 3; an empty side gets no number.
    const TFloatPoint* marks[4] = {
        t.Sides[0].empty() ? nullptr : &t.Sides[0].front(),
        t.Sides[1].empty() ? nullptr : &t.Sides[1].front(),
        t.Sides[2].empty() ? nullptr : &t.Sides[2].back(),
        t.Sides[3].empty() ? nullptr : &t.Sides[3].back(),
    };
    for (int k = 0; k < 4; ++k)
        if (marks[k]) {
            const auto [x, y] = at(*marks[k]);
            // Each number's 12 by 16 box has its top-left at the corner point.
            canvas.DrawText(Rect(x, y, x + 12, y + 16), std::to_string(k + 1), TBlitMode::Copy, 0,
                            RGB(0, 0, 255), 8);
        }
}

void TTemplates::WriteAll(TByteWriter& w, const TPieceTemplates& list) {
    for (const TPieceTemplate& t : list) {
        // For each template: its header line count, then each line's length and bytes, the Enabled
        // byte, Width, Height, and for each side its point count and X,Y pairs.
        w.I32(int32_t(t.Header.size()));
        for (const std::string& line : t.Header) {
            w.I32(int32_t(line.size()));
            w.Bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
        }
        w.U8(t.Enabled);
        w.F32(t.Width);
        w.F32(t.Height);
        for (const auto& side : t.Sides) {
            w.I32(int32_t(side.size()));
            for (const TFloatPoint& p : side) {
                w.F32(p.X);
                w.F32(p.Y);
            }
        }
    }
}

// Appends to list without clearing it; a template that fails is not appended.
bool TTemplates::ReadAll(TByteReader& r, size_t count, TPieceTemplates& list) {
    // Counts are checked against what a template file can hold, so a bad
    // stream cannot ask for much memory.
    constexpr int32_t MaxHeaderLines = 4096, MaxLine = 65536;
    for (size_t i = 0; i < count; ++i) {
        TPieceTemplate t;
        const int32_t lines = r.I32();
        // Each count is checked before it sizes anything, and only while the reader is still Ok.
        if (!r.Ok() || lines < 0 || lines > MaxHeaderLines)
            return false;
        for (int32_t j = 0; j < lines; ++j) {
            const int32_t size = r.I32();
            if (!r.Ok() || size < 0 || size > MaxLine)
                return false;
            std::string line(size_t(size), '\0');
            r.Bytes(reinterpret_cast<uint8_t*>(line.data()), line.size());
            t.Header.push_back(std::move(line));
        }
        t.Enabled = r.U8();
        t.Width = r.F32();
        t.Height = r.F32();
        for (auto& side : t.Sides) {
            const int32_t points = r.I32();
            if (!r.Ok() || points < 0 || points > MaxSidePoints)
                return false;
            for (int32_t j = 0; j < points; ++j) {
                const float x = r.F32();
                // X is read first, as WriteAll wrote it.
                side.push_back({x, r.F32()});
            }
        }
        // Catches a short read of Enabled, Width, Height or the last side's points, which no count
        // check follows.
        if (!r.Ok())
            return false;
        list.push_back(std::move(t));
    }
    return true;
}
