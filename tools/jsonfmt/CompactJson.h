#pragma once
// The layout of the JSON files people write by hand (scenes, prefabs,
// resources, settings): two-space indent, and any object or array that fits
// in 100 columns on one line, so a vector or a colour always reads as one
// `[16, 1, 12]`. Comments are kept where they stand; numbers and strings are
// kept exactly as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace jsonfmt {

// The text laid out so. Throws std::runtime_error naming the line of the
// first thing that is not JSON with comments.
std::string Format(std::string_view text);

// The first line (counted from 1) where a list of plain values (a vector, a
// colour, a list of names) is spread over lines, or 0 when there is none.
// Throws as Format does.
size_t SpreadVectorLine(std::string_view text);

}  // namespace jsonfmt
