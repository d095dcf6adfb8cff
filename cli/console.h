// The texts that cross the console: arguments in, messages and map-file texts out. The core
// takes directory texts as UTF-8; the console speaks UTF-8 on Linux and the ANSI code page
// (Windows-1252) on Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiltera::cli {

// The arguments after the program's name, as the core's UTF-8 texts. On Windows they are read
// from the wide command line (argc and argv are not used): the narrow argv is in the ANSI code
// page, which loses every letter outside it. Throws quiltera::Error when that can't be read.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// An argument from CommandLineArguments as the core's UTF-8 directory text: the same text on
// every platform.
std::string ArgumentText(std::string_view argument);

// A directory argument as the core takes it: ArgumentText made absolute against the working
// folder and normalised lexically ("./x", "../x", "x/" and "x" give the absolute text of x),
// with no trailing separator and links not resolved, so that a folder reached through a link
// keeps its name in a map reference. An empty argument stays empty.
std::string DirectoryArgument(std::string_view argument);

// A message of the core (UTF-8 with, at most, quoted file text) as the console shows it.
std::string MessageText(std::string_view message);

// A line of a map file (Windows-1252) as the console shows it.
std::string ConsoleText(std::string_view cp1252);

}  // namespace quiltera::cli
