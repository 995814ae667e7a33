// flowrig-run: runs a design file without a window; see run_main.h.

#include "run_main.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return flowrig::run_main(args, std::cout, std::cerr);
}
