#pragma once
// Conversion between the settings files' GBK and the program's UTF-8, through
// iconv. A text that does not convert is returned as its bytes unchanged.
// Thread-safe.

#include <string>
#include <string_view>

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
// Strict forms: nothing when the text is not valid in the source encoding.
bool TryGbkToUtf8(std::string_view gbk, std::string& out);
bool TryUtf8ToGbk(std::string_view utf8, std::string& out);
