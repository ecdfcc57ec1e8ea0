/*
 * Hands the process to RunProgram, whose result becomes the exit status.
 */
#include "app/shell/Startup.h"

int main(int argc, char **argv)
{
    return RunProgram(argc, argv);
}
