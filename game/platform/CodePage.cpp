#include "game/platform/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace CodePage {

namespace {

// Owns one conversion descriptor for a single call.
class TConverter {
  public:
    TConverter() : FHandle(iconv_open("UTF-8", "CP1252")) {}
    ~TConverter() {
        if (Valid())
            iconv_close(FHandle);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return FHandle; }

  private:
    iconv_t FHandle;
};

const std::string Replacement = "\xEF\xBF\xBD";

} // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    TConverter converter;
    if (!converter.Valid())
        return text; // no tables on this system: keep the bytes rather than lose the text
    std::string out;
    char buffer[1024];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter.Handle(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte without a character in the code page.
            out += Replacement;
            ++in;
            --inLeft;
        }
    }
    return out;
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace CodePage
