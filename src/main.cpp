// Program entry: reads the program's own options, registers the resources and hands
// over to the framework.
#include "Tessvan.h"
#include "platform/datadir.h"
#include "platform/options.h"
#include "res/Tessvan_rc.h"

#include <cstdio>
#include <string>

#ifndef TESSVAN_VERSION
#define TESSVAN_VERSION "1.0"
#endif
// Where the installed data lies, seen from the folder of the installed program.
#ifndef TESSVAN_DATA_FROM_BIN
#define TESSVAN_DATA_FROM_BIN "../share/tessvan"
#endif

int main(int argc, char** argv)
{
    ProgramOptions options;
    std::string error;
    switch (ParseProgramOptions(argc, argv, options, error)) {
    case OptionsResult::Help:
        std::fputs(ProgramUsage("tessvan").c_str(), stdout);
        return 0;
    case OptionsResult::Version:
        std::printf("tessvan %s\n", TESSVAN_VERSION);
        return 0;
    case OptionsResult::Error:
        std::fprintf(stderr, "tessvan: %s\n", error.c_str());
        return 2;
    case OptionsResult::Run:
        break;
    }
    // The game names its data files relative to the folder it works in.
    if (!platform::EnterDataFolder(options, platform::ExecutablePath(), TESSVAN_DATA_FROM_BIN, error)) {
        std::fprintf(stderr, "tessvan: %s\n", error.c_str());
        return 2;
    }
    SetProgramOptions(options);

    AfxSetResources(TessvanResources());
    // The application object lives in Tessvan.cpp; naming it here links it in.
    if (AfxGetApp() != &theApp)
        return 1;
    std::vector<char*> args = options.rest;
    args.push_back(nullptr);
    return AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
}
