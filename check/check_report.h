// A check's report as the faces show it: one line a finding and a summary line, or one JSON
// document. Both forms are documented in quiltera-cli(1).
#pragma once

#include <string>

#include "check/finding.h"

namespace quiltera {

// "<severity>: <kind>: <file>[:<line>] [map <map>]: <message>; <remedy>" (the parts that are
// empty left out), UTF-8, no line end.
std::string FindingLine(const Finding& finding);

// "No problems found in <n> maps (joined|unjoined)" or "<k> problem(s) found ...", then
// "; identifiers used: <u> of 65536 (<p> %)".
std::string SummaryLine(const CheckReport& report);

// Every finding's line and the summary line, each followed by "\n".
std::string ReportText(const CheckReport& report);

// The report as one JSON document (UTF-8, ending in "\n"):
//   {"main": str, "maps": [str...], "joined": bool, "sound": bool,
//    "identifiers": {"used": int, "capacity": 65536},
//    "findings": [{"kind": str, "severity": str, "map": str|null, "file": str|null,
//                  "line": int|null, "message": str, "remedy": str|null}...]}
std::string ReportJson(const CheckReport& report);

// `text` as a JSON string, quotes included: '"', '\' and control bytes escaped, the rest as
// it is.
std::string JsonString(const std::string& text);

}  // namespace quiltera
