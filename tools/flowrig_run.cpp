// Headless runner: reads a design file and runs it on a simulated clock.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "flowrig-run: not built yet\n");
    return 64;
}
