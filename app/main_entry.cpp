// The `dawnling` executable: see app/main_cli.hpp.
#include "app/main_cli.hpp"

#ifndef DAWNLING_DEFAULT_ASSETS
#define DAWNLING_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) { return dawnling::dawnlingMain(argc, argv, DAWNLING_DEFAULT_ASSETS); }
