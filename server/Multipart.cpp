/*
 * Parses a multipart/form-data body into named parts without copying their data. Parse finds the
 * boundary in the content type and walks the body from delimiter to delimiter. ParseHeaders reads
 * each part's header block, and each part's Data is a view cut between the end of its headers and
 * the next delimiter. Every step is checked against the body's length, and the first failure stops
 * the parse with a reason.
 */
#include "server/Multipart.h"

#include <algorithm>
#include <functional>

namespace {

char Lower(char c) {
    // Only ASCII letters are folded; all other bytes compare as they are.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Splits "a; b=c, d" at ";" and "," outside double quotes.
std::vector<std::string_view> SplitParameters(std::string_view text) {
    std::vector<std::string_view> items;
    bool quoted = false;
    size_t start = 0;
    // The loop runs one step past the end so the last item is pushed too. For example,
    // "multipart/form-data, boundary=x" gives "multipart/form-data" and "boundary=x". A ";"
    // between quotes does not split, and empty items are kept.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == '"')
            quoted = !quoted;
        if (i == text.size() || (!quoted && (text[i] == ';' || text[i] == ','))) {
            items.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return items;
}

// The value of "name=value" or "name="value"" when item is that parameter.
bool ParameterValue(std::string_view item, std::string_view name, std::string& value) {
    // The name must be followed directly by "=", so "name" does not match "names=a", and "boundary
    // = x" with spaces is not read. Quotes are stripped only when they stand at both ends.
    if (!StartsWithNoCase(item, name) || item.size() <= name.size() || item[name.size()] != '=')
        return false;
    std::string_view raw = item.substr(name.size() + 1);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
        raw = raw.substr(1, raw.size() - 2);
    value.assign(raw);
    return true;
}

} // namespace

bool TMultipart::Boundary(std::string_view contentType, std::string& boundary) {
    std::vector<std::string_view> items = SplitParameters(contentType);
    // The first item must be exactly "multipart/form-data", in any case; "multipart/form-data2" is
    // refused by the length check.
    if (items.empty() || !StartsWithNoCase(items[0], "multipart/form-data") ||
        items[0].size() != std::string_view("multipart/form-data").size())
        return false;
    for (size_t i = 1; i < items.size(); ++i) {
        // Only the first boundary parameter counts. It must be 1 to BoundaryLimit bytes long with
        // no line end, so the delimiter built from it stays on one line.
        if (ParameterValue(items[i], "boundary", boundary))
            return !boundary.empty() && boundary.size() <= BoundaryLimit &&
                   boundary.find_first_of("\r\n") == std::string::npos;
    }
    return false;
}

bool TMultipart::ParseHeaders(std::string_view block, TMultipartPart& part, std::string& error) {
    bool disposition = false;
    while (!block.empty()) {
        size_t end = block.find("\r\n");
        std::string_view line = block.substr(0, end);
        // A last line with no CR LF is still read, and then the loop ends.
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
        if (!StartsWithNoCase(line, "content-disposition:"))
            continue; // the content type of a part changes nothing here
        std::vector<std::string_view> items =
            SplitParameters(line.substr(std::string_view("content-disposition:").size()));
        if (items.empty() || !StartsWithNoCase(items[0], "form-data")) {
            error = "An upload part is not form data.";
            return false;
        }
        for (size_t i = 1; i < items.size(); ++i) {
            std::string value;
            if (ParameterValue(items[i], "name", value))
                part.Name = value;
            else if (ParameterValue(items[i], "filename", value)) {
                part.FileName = value;
                part.HasFileName = true;
            }
        }
        disposition = true;
    }
    // A part needs a Content-Disposition line with a non-empty name; when several such lines
    // appear, the later values win.
    if (!disposition || part.Name.empty()) {
        error = "An upload part has no name.";
        return false;
    }
    return true;
}

bool TMultipart::Parse(std::string_view contentType, std::string_view body, std::string& error) {
    FParts.clear();
    std::string boundary;
    if (!Boundary(contentType, boundary)) {
        error = "The upload names no boundary.";
        return false;
    }
    const std::string first = "--" + boundary;
    // The leading CR LF belongs to the delimiter, so part data ends before it. For boundary "b", a
    // body "--b\r\n<headers>\r\n\r\nhi\r\n--b--" gives one part with data "hi".
    const std::string delimiter = "\r\n--" + boundary;
    // The body starts with the first delimiter, or holds it after a preamble.
    size_t pos;
    if (body.substr(0, first.size()) == first) {
        pos = first.size();
    } else {
        // After a preamble, the delimiter must follow a CR LF.
        size_t at = body.find(delimiter);
        if (at == std::string_view::npos) {
            error = "The upload holds no part.";
            return false;
        }
        pos = at + delimiter.size();
    }
    std::boyer_moore_horspool_searcher searcher(delimiter.begin(), delimiter.end());
    for (;;) {
        std::string_view rest = body.substr(pos);
        // Right after a delimiter there must be "--" (the end) or CR LF (another part); anything
        // else, spaces included, is an error.
        if (rest.substr(0, 2) == "--")
            return true; // the closing delimiter; an epilogue is ignored
        if (rest.substr(0, 2) != "\r\n") {
            error = "The upload is cut short.";
            return false;
        }
        // The limit is checked before a part is read, so the part after the 32nd fails.
        if (FParts.size() == PartLimit) {
            error = "The upload holds too many parts.";
            return false;
        }
        pos += 2;
        size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos || headersEnd - pos > HeaderBlockLimit) {
            error = "An upload part has no end to its headers.";
            return false;
        }
        TMultipartPart part;
        if (!ParseHeaders(body.substr(pos, headersEnd - pos), part, error))
            return false;
        size_t dataStart = headersEnd + 4;
        // One Boyer-Moore-Horspool searcher, built before the loop, serves every part.
        auto found = std::search(body.begin() + dataStart, body.end(), searcher);
        if (found == body.end()) {
            error = "The upload is cut short.";
            return false;
        }
        size_t dataEnd = size_t(found - body.begin());
        part.Data = body.substr(dataStart, dataEnd - dataStart);
        FParts.push_back(std::move(part));
        pos = dataEnd + delimiter.size();
    }
}
