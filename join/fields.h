// The fields of an entry's value, as the join reads and renames the names in them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quiltera {

// Fields are numbered from 1. Without a separator (nullopt) fields are runs of non-blanks
// separated by runs of blanks. With one (',') a field runs from its first non-blank up to the
// separator, blanks before the separator included: in "Cities ,12" field 1 is "Cities ".

// The text of field `number`; empty when the text has fewer fields.
std::string GetField(std::string_view text, int number, std::optional<char> separator);
// The same text as a view into `text`, for callers that only compare it.
std::string_view FieldView(std::string_view text, int number, std::optional<char> separator);

// The text with field `number` replaced by `newText`; everything around it stays byte for
// byte. When the text has fewer fields, `newText` is appended after its trailing blanks.
std::string ReplaceField(std::string_view text, int number, std::string_view newText,
                         std::optional<char> separator);

}  // namespace quiltera
