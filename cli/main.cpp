// quillmark-cli: Quillmark's checks and tools from the command line.

#include "cli.h"

int main(int argc, char *argv[])
{
    return quillmark::cli::runProgram(argc, argv);
}
