#include "backup/entry_change.h"

namespace quiltera {

std::string DescribeChange(const BackupEntry& entry) {
    if (entry.layer) {
        std::string text = "layer identifier " + std::to_string(entry.oldId);
        for (int id : entry.writtenIds) text += " \u2192 " + std::to_string(id);
        return text;
    }
    // A set always holds at least one written state; none reads as a replaced text.
    const bool existsAfter = entry.writtenTexts.empty() || entry.writtenTexts.back().exists;
    if (entry.oldText.exists) return existsAfter ? "text replaced" : "deleted by the run";
    return existsAfter ? "text made by the run" : "made and deleted by the run";
}

}  // namespace quiltera
