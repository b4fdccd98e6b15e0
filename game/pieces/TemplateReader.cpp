/*
 * Parses a text piece template into four float polylines. ReadTemplateText splits the text into
 * lines and takes a "Corners:" line of four node numbers plus the run of numbered node lines that
 * begins with "1,". It then walks the nodes between consecutive corners to build each side,
 * reading coordinates with Field and DecimalFloat. The points are mirrored or shifted so the
 * template starts at its top-left corner, and the extent gives the width and height. Each refusal
 * comes back as a TTemplateRead error that Message turns into text.
 */
#include "game/pieces/TemplateReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Lines end at CR LF, CR or LF; a final line break starts no further line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // Example: "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b".
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The comma-separated field number index of line (0-based), or nothing.
std::optional<std::string_view> Field(std::string_view line, int index) {
    // Example: field 1 of "3, 2.5 ,7" is "2.5"; asking past the last comma gives nothing.
    for (int i = 0; i < index; ++i) {
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        line.remove_prefix(comma + 1);
    }
    return Trim(line.substr(0, line.find(',')));
}

std::optional<int> PositiveInt(std::string_view s) {
    s = Trim(s);
    // from_chars takes no '+' sign, so one is removed first; zero, negatives, trailing characters
    // and values past int are refused.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value <= 0)
        return std::nullopt;
    return value;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number: optional sign, digits with an optional fraction, an
// optional exponent; rounded once to the nearest float32. Values too large
// for float32 are refused, values too small become zero.
std::optional<float> DecimalFloat(std::string_view s) {
    size_t i = 0;
    bool negative = false;
    // The sign is read here because from_chars below is given the text from the first digit on, so
    // value never comes back negative.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const size_t digitsStart = i;
    // Where the first non-zero digit stands, to tell overflow from underflow.
    int64_t intDigits = 0, digitIndex = 0, firstSignificant = -1;
    bool seenPoint = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            if (s[i] != '0' && firstSignificant < 0)
                firstSignificant = digitIndex;
            ++digitIndex;
            if (!seenPoint)
                ++intDigits;
        } else if (s[i] == '.' && !seenPoint)
            seenPoint = true;
        else
            break;
    }
    // At least one digit is needed, so a lone sign or '.' is refused.
    if (digitIndex == 0)
        return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            expNegative = s[i++] == '-';
        if (i == s.size() || !IsDigit(s[i]))
            return std::nullopt;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), 1000000);
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return std::nullopt;
    float value = 0;
    const auto [end, ec] = std::from_chars(s.data() + digitsStart, s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Out of range with a first digit at 10^0 or above is too large.
        if (firstSignificant >= 0 && intDigits - 1 - firstSignificant + exponent >= 0)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

TTemplateRead Fail(TTemplateRead::TError error, int node = 0) {
    TTemplateRead read;
    read.Error = error;
    read.Node = node;
    return read;
}

struct TExtent {
    // The first point replaces the zero maxima, so the extent is right for negative coordinates
    // too; the minima start near float's largest value.
    float MinX = 3.4e38f, MinY = 3.4e38f, MaxX = 0, MaxY = 0;
    bool First = true;

    void Add(TFloatPoint p) {
        if (First) {
            MaxX = p.X;
            MaxY = p.Y;
            First = false;
        }
        MinX = std::min(MinX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxX = std::max(MaxX, p.X);
        MaxY = std::max(MaxY, p.Y);
    }
};

} // namespace

std::string TTemplateRead::Message(const std::string& fileName) const {
    std::string detail;
    switch (Error) {
    case None:
        return {};
    case BadCorners:
        detail = "The four corners are incorrectly specified.";
        break;
    case NodeOrder:
        detail = "Node " + std::to_string(Node) + " is out of order.";
        break;
    case NodeFormat:
        detail = "Node " + std::to_string(Node) + " is incorrectly formatted.";
        break;
    }
    // The two message lines are joined with CR LF.
    return "An error occurred reading piece template file " + fileName + ".\r\n" + detail;
}

TTemplateRead ReadTemplateText(const std::string& name, std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    const int n = static_cast<int>(lines.size());
    int first = -1, nodes = 0;
    std::array<int, 4> corners{-1, -1, -1, -1};
    for (int i = 0; i < n; ++i) {
        const std::string_view line = lines[size_t(i)];
        // A corners line among the nodes breaks their order below.
        if (first < 0 && StartsWith(line, "Corners:")) {
            const std::string_view rest = line.substr(8);
            for (int j = 0; j < 4; ++j) {
                const auto field = Field(rest, j);
                const auto value = field ? PositiveInt(*field) : std::nullopt;
                if (!value)
                    return Fail(TTemplateRead::BadCorners);
                corners[size_t(j)] = *value;
            }
            continue;
        }
        if (StartsWith(line, "1,")) {
            // A second "1," line is a node out of order.
            if (first >= 0)
                return Fail(TTemplateRead::NodeOrder, i - first + 1);
            first = i;
        }
        if (first < 0)
            continue;
        const int k = i - first + 1;
        if (!StartsWith(line, std::to_string(k) + ","))
            return Fail(TTemplateRead::NodeOrder, k);
        nodes = k;
        // On each node line, a corner number greater than the count of lines from the first node
        // on is refused.
        for (const int c : corners)
            if (n - first < c)
                return Fail(TTemplateRead::BadCorners);
    }
    if (corners[0] < 0 || first < 0)
        return Fail(TTemplateRead::BadCorners);

    TPieceTemplate t;
    t.Name = name;
    // The lines before the first node become the header only when the first node line is not the
    // last line of the text.
    if (first < n - 1)
        t.Header.assign(lines.begin(), lines.begin() + first);

    // Counts how many of the four cyclic corner steps go up. Three or more means the corners
    // follow node order (d = 1); otherwise they run backward (d = -1). For corners 1, 5, 9, 13 the
    // count is 3.
    const int ascending = (corners[0] < corners[1]) + (corners[1] < corners[2]) +
                          (corners[2] < corners[3]) + (corners[3] < corners[0]);
    const int d = ascending >= 3 ? 1 : -1;
    TExtent extent;
    for (int k = 0; k < 4; ++k) {
        // Sides 0 and 1 run from corner k to corner k + 1; sides 2 and 3 run back from corner k +
        // 1 to corner k, so bottom and left come out in edge direction.
        int s = corners[size_t(k)] - 1, e = corners[size_t((k + 1) % 4)] - 1, step = d;
        if (k >= 2) {
            std::swap(s, e);
            step = -d;
        }
        int count = step > 0 ? e - s + 1 : s - e + 1;
        // A side that wraps past the last node gets the node count added. With 16 nodes and
        // corners 1, 5, 9, 13, the left side has s 0, e 12, step -1 and count -11 + 16 = 5, giving
        // nodes 1, 16, 15, 14, 13.
        if (count < 0)
            count += nodes;
        if (count > MaxSidePoints)
            return Fail(TTemplateRead::BadCorners);
        auto& side = t.Sides[size_t(k)];
        side.reserve(size_t(count));
        for (int j = 0; j < count; ++j) {
            // Node numbers wrap modulo the node count and stay 1-based.
            const int node = (step * j + s + nodes) % nodes + 1;
            const std::string_view line = lines[size_t(first + node - 1)];
            const auto xField = Field(line, 1), yField = Field(line, 2);
            const auto x = xField ? DecimalFloat(*xField) : std::nullopt;
            const auto y = yField ? DecimalFloat(*yField) : std::nullopt;
            if (!x || !y)
                return Fail(TTemplateRead::NodeFormat, node);
            side.push_back({*x, *y});
            extent.Add(side.back());
        }
    }

    const auto& top = t.Sides[0];
    const auto& right = t.Sides[1];
    // If the top side runs right to left, or the right side upward, in the file's coordinates,
    // that axis is mirrored within the extent; otherwise it is shifted so its minimum becomes 0.
    const bool flipX = !top.empty() && top.back().X < top.front().X;
    const bool flipY = !right.empty() && right.back().Y < right.front().Y;
    for (auto& side : t.Sides)
        for (TFloatPoint& p : side) {
            p.X = flipX ? extent.MaxX - p.X : p.X - extent.MinX;
            p.Y = flipY ? extent.MaxY - p.Y : p.Y - extent.MinY;
        }
    t.Width = extent.MaxX - extent.MinX;
    t.Height = extent.MaxY - extent.MinY;
    // A flat template has nothing to scale by.
    if (!(t.Width > 0) || !(t.Height > 0) || !std::isfinite(t.Width) || !std::isfinite(t.Height))
        return Fail(TTemplateRead::BadCorners);
    TTemplateRead read;
    read.Template = std::move(t);
    return read;
}

std::string TemplateHeaderValue(const TPieceTemplate& t, std::string_view key) {
    for (const std::string& line : t.Header)
        if (StartsWith(line, key))
            return std::string(Trim(std::string_view(line).substr(key.size())));
    return {};
}

int TemplateNodeCount(const TPieceTemplate& t) {
    int count = 0;
    for (const auto& side : t.Sides)
        count += std::max(int(side.size()) - 1, 0);
    return count;
}
