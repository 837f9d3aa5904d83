#pragma once
// Text from outside (files, the console, the store) may hold any bytes; what
// the log and the console print is always valid UTF-8.
#include <string>
#include <string_view>

namespace engine {

// `text` with every byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and code points past U+10FFFF
// included) replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace engine
