// extension_list_fuzz.cpp: libFuzzer target for the reader of "Extensions/Extension.ini"; the
// fuzz input is the file's text.
//
// Every record the reader gives has a name that is a whole token and not "END", and fields
// without white space; and the list is stable: written and read again it gives the same
// records, so closing the launcher never changes what the next start reads.
#include "board/toolbar/extensions.hpp"
#include "fuzz_support.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool holdsBlank(const std::string& field) {
    return field.find_first_of(" \t\n\v\f\r") != std::string::npos;
}

bool sameRecords(const std::vector<ExtensionRecord>& a, const std::vector<ExtensionRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].imagePath != b[i].imagePath ||
            a[i].applicationPath != b[i].applicationPath || a[i].pinned != b[i].pinned)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<ExtensionRecord> records = parseExtensionList(text);
    std::string written;
    for (const ExtensionRecord& record : records) {
        failIf(record.name.empty() || record.name == "END", "a record without a name, or named END");
        failIf(holdsBlank(record.name) || holdsBlank(record.imagePath) || holdsBlank(record.applicationPath),
               "a field holds white space");
        failIf(record.imagePath.empty() && !record.applicationPath.empty(), "a target without an image path");
        appendExtensionLine(written, record);
    }
    failIf(!sameRecords(parseExtensionList(written), records),
           "the list does not read back as it was written");
    return 0;
}
