// The texts that cross the console: arguments in, messages and map-file texts out. The core
// takes directory texts as UTF-8; the console speaks UTF-8 on Linux and the ANSI code page
// (Windows-1252) on Windows.
#pragma once

#include <string>
#include <string_view>

namespace quiltera::cli {

// A command-line argument as the core's UTF-8 directory text.
std::string ArgumentText(std::string_view argument);

// A message of the core (UTF-8 with, at most, quoted file text) as the console shows it.
std::string MessageText(std::string_view message);

// A line of a map file (Windows-1252) as the console shows it.
std::string ConsoleText(std::string_view cp1252);

}  // namespace quiltera::cli
