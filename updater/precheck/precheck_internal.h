// Shared internals of the pre-upgrade check and its soft check.
#pragma once

#include "core/error.h"
#include "core/log.h"

#include <cstddef>
#include <initializer_list>
#include <string>

namespace updater::precheck {

inline constexpr char kResultFile[] = "/tmp/customized_reason";
inline constexpr int kBlocked = 62;

// The text of szKey in the strings file, cut to cbText - 1 bytes; empty
// (and logged) when the key is missing.
std::string TextGet(const char *szStrings, const char *szKey, size_t cbText);

// One key of the result file; a failed write is logged and the caller
// goes on.
void ResultSet(const char *szKey, const char *szValue);

// Each "%s" of the template, in order, replaced by the next value (an
// empty text when the values run out); nothing else of the template is
// interpreted, so a stray "%n" or "%x" in a release's strings stays text.
// Cut to cbOut - 1 bytes.
std::string TemplateFill(const std::string &tmpl, std::initializer_list<const char *> values,
                         size_t cbOut);

// The text cut to cb - 1 bytes, as a buffer of cb bytes would keep it.
std::string Cut(std::string text, size_t cb);

// The directory of a path, as dirname(3) gives it.
std::string DirName(const char *szPath);

}  // namespace updater::precheck
