// The stand-ins' call-log line, shared by the stand-in program that writes it
// and the harness that reads it back.
//
// One call is one line of TAB-separated fields:
//     argc TAB argv[0] TAB argv[1] ... TAB argv[argc-1] TAB stdin LF
// Every field is escaped so that it holds no TAB, LF or other control byte:
// "\\" for a backslash, "\t", "\n", "\r", and "\xHH" for any other byte
// below 0x20 or 0x7F.  argv[0] is the path the stand-in was started by.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace bren::sandbox::record {

inline std::string Escape(const std::string &raw) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(raw.size());
    for (unsigned char c : raw) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

inline std::string Unescape(const std::string &field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        char e = field[++i];
        if (e == 't') out += '\t';
        else if (e == 'n') out += '\n';
        else if (e == 'r') out += '\r';
        else if (e == 'x' && i + 2 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += e;
        }
    }
    return out;
}

inline std::string FormatCall(const std::vector<std::string> &argv, const std::string &input) {
    std::string line = std::to_string(argv.size());
    for (const std::string &arg : argv) line += '\t' + Escape(arg);
    line += '\t' + Escape(input);
    line += '\n';
    return line;
}

// Splits one line (without its LF) back into argv and stdin; false when the
// line is not a call record.
inline bool ParseCall(const std::string &line, std::vector<std::string> *argv, std::string *input) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    size_t argc = 0;
    try {
        argc = std::stoul(fields[0]);
    } catch (...) {
        return false;
    }
    if (fields.size() != argc + 2) return false;
    argv->clear();
    for (size_t i = 1; i <= argc; ++i) argv->push_back(Unescape(fields[i]));
    *input = Unescape(fields[argc + 1]);
    return true;
}

}  // namespace bren::sandbox::record
