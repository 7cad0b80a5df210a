// bench_startup_child: the program's start as bench_startup measures it (StartupChild.h), in a
// program that loads the program's libraries and nothing of the benchmark's.
#include "StartupChild.h"

int main(int argc, char** argv) { return RunStartupChild(argc, argv); }
