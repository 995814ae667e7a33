// flowrig-run: runs a design file without a window; see simulation/headless_runner.h.

#include "simulation/headless_runner.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return flowrig::run_headless(args, std::cout, std::cerr);
}
