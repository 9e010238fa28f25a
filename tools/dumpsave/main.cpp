// crestline-dump-save FILE: prints a save file as JSON; exits 1 with a message when it cannot.
#include "data/SaveDump.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: crestline-dump-save FILE\n"
                                                  "Prints a Crestline save file (.gd) as JSON.\n");
        return argc == 2 ? 0 : 2;
    }
    const game::SaveDumpResult dump = game::DumpSaveAsJson(argv[1]);
    if (!dump.Ok()) {
        std::fprintf(stderr, "crestline-dump-save: %s\n", dump.error.c_str());
        return 1;
    }
    std::fwrite(dump.json->data(), 1, dump.json->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
