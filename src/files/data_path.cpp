/*
 * Maps a path that starts with a drive letter and a colon to the same path below $HOME, with
 * forward slashes; any other path is returned as it is.
 */
#include "files/data_path.h"

#include <cstdlib>

namespace flowrig {

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

std::string resolve_data_path(std::string_view path)
{
    if (path.size() < 2 || !is_letter(path[0]) || path[1] != ':')
        return std::string(path);

    std::string rest(path.substr(2));
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    size_t start = rest.find_first_not_of('/');
    rest = start == std::string::npos ? std::string() : rest.substr(start);

    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to "/". "c:" alone returns the base itself.
    std::string base = home && *home ? home : "/";
    if (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (rest.empty())
        return base;
    return base == "/" ? "/" + rest : base + "/" + rest;
}

} // namespace flowrig
