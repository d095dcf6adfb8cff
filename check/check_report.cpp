/*
 * Turns a finished CheckReport into text for people or JSON for programs and leaves the report
 * unchanged. ReportText puts a FindingLine for each finding before the SummaryLine, while
 * ReportJson builds its document by hand and passes the report's strings through JsonString, so
 * that a quote or control byte in a path or message can't break the syntax. Both forms keep the
 * findings in the report's order.
 */
#include "check/check_report.h"

#include <cstdio>

namespace quiltera {
namespace {

std::string Plural(int n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string JsonOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // bytes in the test against 0x20; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string FindingLine(const Finding& finding) {
    std::string line = finding.severity + ": " + finding.kind + ": ";
    if (!finding.file.empty()) {
        line += finding.file;
        if (finding.line > 0) line += ":" + std::to_string(finding.line);
        if (!finding.map.empty()) line += " ";
    }
    if (!finding.map.empty()) line += "[map " + finding.map + "]";
    if (!finding.file.empty() || !finding.map.empty()) line += ": ";
    line += finding.message;
    if (!finding.remedy.empty()) line += "; " + finding.remedy;
    return line;
}

std::string SummaryLine(const CheckReport& report) {
    const int faults = report.FaultCount();
    const int notes = static_cast<int>(report.findings.size()) - faults;
    std::string line = faults == 0 ? "No problems found" : Plural(faults, "problem") + " found";
    line += " in " + Plural(static_cast<int>(report.maps.size()), "map") +
            (report.joined ? " (joined)" : " (unjoined)");
    if (notes > 0) line += ", " + Plural(notes, "note");
    char share[32];
    // 100.0 makes this a floating-point division: 1500 used identifiers give 2.3, where whole
    // numbers would give 2.
    std::snprintf(share, sizeof share, "%.1f",
                  100.0 * report.identifiersUsed / kIdentifierCapacity);
    return line + "; identifiers used: " + std::to_string(report.identifiersUsed) + " of " +
           std::to_string(kIdentifierCapacity) + " (" + share + " %)";
}

std::string ReportText(const CheckReport& report) {
    std::string text;
    for (const auto& finding : report.findings) text += FindingLine(finding) + "\n";
    return text + SummaryLine(report) + "\n";
}

std::string ReportJson(const CheckReport& report) {
    std::string json = "{\"main\": " + JsonString(report.mainDir) + ", \"maps\": [";
    for (std::size_t i = 0; i < report.maps.size(); ++i)
        json += (i ? ", " : "") + JsonString(report.maps[i]);
    json += std::string("], \"joined\": ") + (report.joined ? "true" : "false") +
            ", \"sound\": " + (report.Sound() ? "true" : "false") +
            ", \"identifiers\": {\"used\": " + std::to_string(report.identifiersUsed) +
            ", \"capacity\": " + std::to_string(kIdentifierCapacity) + "}, \"findings\": [";
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& f = report.findings[i];
        json += std::string(i ? ",\n  " : "\n  ") + "{\"kind\": " + JsonString(f.kind) +
                ", \"severity\": " + JsonString(f.severity) + ", \"map\": " + JsonOrNull(f.map) +
                ", \"file\": " + JsonOrNull(f.file) +
                ", \"line\": " + (f.line > 0 ? std::to_string(f.line) : "null") +
                ", \"message\": " + JsonString(f.message) +
                ", \"remedy\": " + JsonOrNull(f.remedy) + "}";
    }
    // Each finding starts with a line break of its own, so the closing bracket needs one only when
    // there were findings; an empty list stays "[]".
    return json + (report.findings.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace quiltera
