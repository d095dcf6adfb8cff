// The fixed name tables of the display-properties window: the steps of the zoom scale (a level
// field holds the position of its step), the line styles, point symbols, surface fills and
// colours, each in the order the window lists them. A style's kind follows from the table that
// holds its name.
#pragma once

#include <array>
#include <string_view>

#include "dispprop/layer_line.h"

namespace quiltera {

// The position in this array is the number stored in the line: level 5 is "700 m" and level 17 is
// "2700 km". Reordering or inserting steps would change the meaning of lines already written. More
// names than kZoomStepCount don't compile, but fewer would leave empty steps at the end.
inline constexpr std::array<std::string_view, kZoomStepCount> ZoomSteps = {
    "0 m",   "35 m",  "80 m",  "160 m", "350 m",  "700 m",  "1.4 km", "2.5 km",  "5.0 km",
    "10 km", "20 km", "40 km", "80 km", "160 km", "350 km", "700 km", "1300 km", "2700 km"};

// A picked name is written to the line as it stands here, so each has to be one word. The window
// looks in this table first: a name also put in another table would count as a line style.
inline constexpr std::array<std::string_view, 19> LineStyleNames = {"MSOLID_LINE",
                                                                    "DASH_LINE",
                                                                    "MDASH_LINE",
                                                                    "DOT_LINE",
                                                                    "MDOT_LINE",
                                                                    "US_FEDERAL_HW_LINE",
                                                                    "US_INTERSTATE_HW_LINE",
                                                                    "US_STATE_HW_LINE",
                                                                    "US_MAJOR_RD_LINE",
                                                                    "US_STREET_LINE",
                                                                    "US_UNPAVED_RD_LINE",
                                                                    "UNPAVED_RD_LINE",
                                                                    "TRAIL_LINE",
                                                                    "US_RR_LINE",
                                                                    "US_RAIL_ROAD",
                                                                    "RIVER_LINE",
                                                                    "STREAM_LINE",
                                                                    "HYDRO_DAM_LINE",
                                                                    "WATERFALL_LINE"};

// Looked up after the line styles; a match selects "POI".
inline constexpr std::array<std::string_view, 13> PoiSymbolNames = {
    "SMALL_CITIES",  "MEDIUM_CITIES", "LARGE_CITIES", "MAJOR_CITIES", "AIRPORTS",
    "TRAIN_STATION", "BUS_STATION",   "FERRY_TERM",   "LIGHT_HOUSE",  "MARINA",
    "FLOAT_BUOY",    "FIXED_NAV_AID", "OBSTRUCTION"};

// Looked up last. A style found in none of the three tables leaves the selected kind as it was.
inline constexpr std::array<std::string_view, 5> FillNames = {"SOLID_FILL", "NO_FILL", "SLANT_PATT",
                                                              "BOX_PATT", "HEX_PATT"};

// Suggestions rather than a limit: the window takes any other single word as a colour too.
// Spellings are matched exactly and written as they are, so correcting one here would stop it
// matching lines that hold the old spelling.
inline constexpr std::array<std::string_view, 17> ColourNames = {
    "BLACK", "DARK_GRAY",   "GRAY",       "LIGHT_GRAY", "WHITE",  "BLUE",
    "GREEN", "DARK_BLUE",   "RED",        "YELLOW",     "ORANGE", "CYAN",
    "BROWN", "PAIL_YELLOW", "PAIL_GREEN", "DARK_RED",   "MAGENTA"};

}  // namespace quiltera
