// Feeds arbitrary bytes to the pack list reader ("jiglist.txt") the way
// both installers walk it: setting lines, then records of a name line, a
// parameter line and a description, with each name made into the paths it
// would install to. Any crash, hang or sanitizer report is a bug.
#include "game/install/PackList.h"
#include "game/install/PackPaths.h"
#include "game/platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void TakeRecord(const TPackRecord& record) {
    std::string relative, error;
    if (PackPaths::RelativePath(record.Name, relative, error)) {
        (void)PackPaths::FolderOf(relative);
        (void)CodePage::Cp1252ToUtf8(relative);
    }
    (void)CodePage::Cp1252ToUtf8(PackPaths::FlatName(record.Name));
    (void)CodePage::CutUtf8(CodePage::Cp1252ToUtf8(record.Title), 64);
    (void)CodePage::CutUtf8(CodePage::Cp1252ToUtf8(record.Notes), 1023);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPackList list;
    list.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    // The count pass and the install pass read the list twice.
    for (int pass = 0; pass < 2; ++pass) {
        list.Rewind();
        std::string line;
        while (list.ReadLine(line)) {
            if (TPackList::IsSettingLine(line)) {
                (void)TPackList::SettingValue(line);
                continue;
            }
            TPackRecord record;
            record.Name = line;
            list.ReadRecordBody(record);
            TakeRecord(record);
        }
    }
    return 0;
}
